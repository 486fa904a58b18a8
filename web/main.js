// The page of korv's browser edition: the terminal component is the console,
// korv's own presenter draws on it, and its key bytes go to korv's key
// decoder. Each run is a fresh instance of the module; when it ends, the page
// says so and offers to start again.
'use strict';

(function () {
  const kColumns = 80;
  const kRows = 25;
  const kBell = 7;

  const consoleElement = document.getElementById('console');
  const terminalBox = document.getElementById('terminal-box');
  const terminalElement = document.getElementById('terminal');
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  const progress = document.getElementById('progress');
  const retryButton = document.getElementById('retry');
  const statusLine = document.getElementById('status');
  const restartButton = document.getElementById('restart');
  const muteBox = document.getElementById('mute');
  const fullScreenButton = document.getElementById('fullscreen');
  const keyButtons = [...document.querySelectorAll('[data-key]')];

  // What the page reports about itself, for its tests and benchmarks.
  const report = {
    runs: 0,
    ended: false,
    exitStatus: null,
    beeps: 0,
    tones: 0,
    audioState: null,
    loadFailure: null,        // the message of a failed load
    progressShown: [],        // each progress value shown while loading
    firstPromptAt: null,      // the first prompt in the screen's text
    firstPromptShownAt: null, // and drawn
    keyDownAt: null,          // the last key pressed in the terminal
    renderedAt: null,         // the last drawing of the terminal
    waitingForKeys: false,
    // korv waits for a key, and the terminal and the screen's text show all it drew.
    get idle() { return this.waitingForKeys && pendingWrites === 0; },
    announcements: [],        // each text given to the live region
    keyBarPresses: 0,
    updateReady: false,       // a new build waits for the next run
    output: '',
    error: null,
    get fontSize() { return term ? term.options.fontSize : null; },
    screen() { return document.getElementById('screen-text').textContent; },
  };
  window.korvPage = report;

  const screenText = makeScreenText(document.getElementById('screen-text'),
                                    document.getElementById('announce'), kRows);
  let term = null;
  let played = false;      // the terminal has sent key bytes in this run
  let pendingWrites = 0;   // bytes sent to the terminal and not yet drawn in its buffer

  function announceIfSettled() {
    if (pendingWrites === 0 && (report.waitingForKeys || report.ended)) {
      screenText.announce(term.buffer.active.cursorY, report.announcements);
    }
  }
  const keys = makeKeyQueue((waiting) => {
    report.waitingForKeys = waiting;
    if (waiting) announceIfSettled();
  });

  // ---- The beep: a short tone, each after the one still sounding. Browsers
  // let a page sound only after a tap or a key, so the first of them opens
  // the audio.
  let audio = null;
  let nextToneAt = 0;
  const kToneSeconds = 0.12;
  function openAudio() {
    try {
      if (!audio) audio = new AudioContext();
      if (audio.state === 'suspended') audio.resume();
      report.audioState = audio.state;
      audio.onstatechange = () => { report.audioState = audio.state; };
    } catch (error) { /* no sound here */ }
  }
  for (const event of ['pointerdown', 'keydown', 'touchend']) {
    window.addEventListener(event, openAudio, { capture: true, once: true });
  }
  try {
    muteBox.checked = localStorage.getItem('korv-mute') === '1';
  } catch (error) { /* no storage: not muted */ }
  muteBox.addEventListener('change', () => {
    try { localStorage.setItem('korv-mute', muteBox.checked ? '1' : '0'); } catch (error) { /* none */ }
    focusTerminal();
  });
  function beep() {
    report.beeps += 1;
    if (muteBox.checked || !audio) return;
    try {
      if (audio.state === 'suspended') audio.resume();
      const start = Math.max(audio.currentTime, nextToneAt);
      const tone = audio.createOscillator();
      const level = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      level.gain.setValueAtTime(0.06, start);
      level.gain.setValueAtTime(0, start + kToneSeconds);
      tone.connect(level).connect(audio.destination);
      tone.start(start);
      tone.stop(start + kToneSeconds);
      nextToneAt = start + kToneSeconds;
      report.tones += 1;
    } catch (error) { /* no sound here */ }
  }

  // ---- The terminal component.
  function focusTerminal() {
    if (term && !report.ended) term.focus();
  }

  function makeTerminal(fontSize) {
    const t = new Terminal({
      cols: kColumns,
      rows: kRows,
      fontFamily: kFontFamily,
      fontSize,
      lineHeight: 1,
      letterSpacing: 0,
      scrollback: 0,
      // The terminal's own cursor, which "CSI 0 q" asks for, is the PC's.
      cursorStyle: 'underline',
      cursorBlink: true,
      cursorInactiveStyle: 'underline',
      drawBoldTextInBrightColors: false,
      minimumContrastRatio: 1,
      allowProposedApi: false,
      theme: { background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa' },
    });
    t.open(terminalElement);
    // F6 leaves the terminal for the page (korv does nothing on F6).
    t.attachCustomKeyEventHandler((event) => {
      if (event.key === 'F6' && !event.ctrlKey && !event.altKey && !event.shiftKey && !event.metaKey) {
        if (event.type === 'keydown') {
          event.preventDefault();
          (keyButtons[0].disabled ? restartButton : keyButtons[0]).focus();
        }
        return false;
      }
      return true;
    });
    t.onRender(() => {
      report.renderedAt = performance.now();
      if (report.firstPromptAt !== null && report.firstPromptShownAt === null) {
        report.firstPromptShownAt = report.renderedAt;
      }
    });
    terminalElement.addEventListener('keydown', (event) => {
      report.keyDownAt = event.timeStamp;
    }, true);
    t.onData((data) => { typed(new TextEncoder().encode(data)); });
    t.onBinary((data) => { typed(Uint8Array.from(data, (c) => c.charCodeAt(0) & 0xff)); });
    // A tap gives the terminal the focus, which brings up a phone's keyboard,
    // without scrolling the page to the terminal's hidden input.
    terminalElement.addEventListener('pointerup', (event) => {
      if (event.pointerType !== 'mouse' && !report.ended) t.textarea.focus({ preventScroll: true });
    });
    return t;
  }

  function typed(bytes) {
    played = true;
    screenText.keyTyped();
    keys.push(bytes);
  }

  // ---- The page's side of the module's bridge (korv_library.js).
  function drawn() {
    pendingWrites -= 1;
    if (screenText.update(term)) {
      if (report.firstPromptAt === null && /\?/.test(report.screen())) {
        report.firstPromptAt = performance.now();
      }
    }
    announceIfSettled();
  }
  const pageBridge = {
    send(bytes) {
      pendingWrites += 1;
      term.write(bytes, drawn);
    },
    output(bytes) {
      for (const byte of bytes) {
        if (byte === kBell) beep();
        else report.output += String.fromCharCode(byte);
      }
    },
    keysHeld() { return keys.held; },
    closed() { return keys.isClosed; },
    takeKeys(count) { return keys.take(count); },
    waitForKeys(ms, done) { keys.wait(ms, done); },
    discardKeys() { keys.discard(); },
  };

  // ---- Runs.
  let compiledModule = null;

  // The keys act on a run, and the terminal takes no focus without one;
  // "Start again" is there only once a run has ended.
  function setRunControls(running, restartOffered) {
    for (const button of keyButtons) button.disabled = !running;
    terminalElement.inert = !running;
    restartButton.classList.toggle('offered', restartOffered);
    restartButton.disabled = !restartOffered;
  }

  async function startRun() {
    if (update.apply()) return;
    report.runs += 1;
    report.ended = false;
    report.exitStatus = null;
    report.waitingForKeys = false;
    statusLine.textContent = 'korv is running.';
    keys.reset();
    played = false;
    term.reset();
    term.options.cursorBlink = true;
    screenText.reset();
    setRunControls(true, false);
    term.focus();
    let status = null;
    try {
      const instance = await createKorv({
        korvPage: pageBridge,
        instantiateWasm(imports, ready) {
          WebAssembly.instantiate(compiledModule, imports).then((made) => ready(made, compiledModule));
          return {};
        },
        print: (text) => { report.output += text + '\n'; },
        printErr: (text) => console.warn(text),
      });
      status = await instance.ccall('korv_run', 'number', [], [], { async: true });
    } catch (error) {
      console.error(error);
      report.error = String(error);
    }
    endRun(status);
  }

  function endRun(status) {
    report.ended = true;
    report.exitStatus = status;
    report.waitingForKeys = false;
    keys.close();
    // The last picture stays, with a cursor that no longer blinks.
    term.options.cursorBlink = false;
    setRunControls(false, true);
    statusLine.textContent = status === null
      ? 'korv stopped on an error of the page. Start again to play on.'
      : 'korv has ended. Start again to play on.';
    if (update.ready) statusLine.textContent += ' The new version of korv starts then.';
    restartButton.focus();
    announceIfSettled();
  }

  // Ctrl-W closes the window in most browsers: a run that was played asks first.
  window.addEventListener('beforeunload', (event) => {
    if (report.ended || !played) return;
    event.preventDefault();
    event.returnValue = '';
  });

  restartButton.addEventListener('click', () => { startRun(); });

  // The key bar: a press that starts on a button leaves the focus (and a
  // phone's keyboard) on the terminal.
  for (const button of keyButtons) {
    button.addEventListener('pointerdown', (event) => { event.preventDefault(); });
    button.addEventListener('click', () => {
      const bytes = keyBarBytes(button.dataset.key, term.modes.applicationCursorKeysMode);
      report.keyBarPresses += 1;
      if (bytes && !report.ended) typed(bytes);
      focusTerminal();
    });
  }

  fullScreenButton.addEventListener('click', async () => {
    try {
      if (document.fullscreenElement) {
        await document.exitFullscreen();
      } else {
        await consoleElement.requestFullscreen();
        if (navigator.keyboard && navigator.keyboard.lock) await navigator.keyboard.lock();
      }
    } catch (error) { /* the browser said no: the window stays as it is */ }
    focusTerminal();
  });
  document.addEventListener('fullscreenchange', () => {
    const full = document.fullscreenElement === consoleElement;
    fullScreenButton.textContent = full ? 'Leave full screen' : 'Full screen';
    if (!full && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  });
  if (!document.fullscreenEnabled) fullScreenButton.hidden = true;

  // ---- A new build: the service worker keeps each build's files together,
  // and a new one takes over when a run starts (or on the next visit).
  const update = {
    ready: false,
    apply() {
      const waiting = this.registration && this.registration.waiting;
      if (!waiting) return false;
      navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
      waiting.postMessage('take-over');
      return true;
    },
    found() {
      if (this.ready) return;
      this.ready = true;
      report.updateReady = true;
      if (report.ended) statusLine.textContent += ' The new version of korv starts then.';
    },
    async watch() {
      if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
      try {
        this.registration = await navigator.serviceWorker.register('sw.js');
      } catch (error) {
        return;  // no offline copy: the page works as it is
      }
      const registration = this.registration;
      const installed = (worker) => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) this.found();
      };
      if (registration.waiting && navigator.serviceWorker.controller) this.found();
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => installed(worker));
      });
    },
  };

  // ---- Loading.
  function showLoadFailure(failure) {
    const message = failure instanceof LoadFailure ? failure.message
      : `korv could not be started: ${failure}.`;
    report.loadFailure = message;
    loadingText.textContent = message;
    statusLine.textContent = 'korv is not running.';
    progress.hidden = true;
    retryButton.hidden = !(failure instanceof LoadFailure && failure.canRetry);
    if (!retryButton.hidden) retryButton.focus();
  }

  async function load() {
    retryButton.hidden = true;
    progress.hidden = false;
    progress.value = 0;
    loadingText.textContent = 'Loading korv…';
    statusLine.textContent = 'Loading korv…';
    try {
      compiledModule = await loadParts((fraction) => {
        const percent = Math.floor(fraction * 100);
        if (percent === progress.value) return;
        progress.value = percent;
        report.progressShown.push(percent);
      });
      await document.fonts.load(`16px ${kFontFamily}`);
      term = makeTerminal(boxFontSize(terminalBox, kColumns, kRows) || 16);
      keepFitted(term, terminalBox, kColumns, kRows);
    } catch (failure) {
      showLoadFailure(failure);
      return;
    }
    loading.hidden = true;
    startRun();
    // The offline copy is fetched once the page has what it needs.
    update.watch();
  }

  retryButton.addEventListener('click', load);
  setRunControls(false, false);
  load();
})();
