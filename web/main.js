// The page of korv's browser edition: the terminal component is the console,
// korv's own presenter draws on it, and its key bytes go to korv's key
// decoder. Each run is a fresh instance of the module, in the columns the
// page's box can show legibly (80 or 40, chosen as the run starts); when it
// ends, the page says so and offers to start again.
'use strict';

(function () {
  const kRows = 25;
  const kBuild = document.documentElement.dataset.build;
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
  const explainSection = document.getElementById('explain');
  const explainToggle = document.getElementById('explain-toggle');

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
    columns: null,            // the columns of this run
    sent: [],                 // each run's bytes drawn on the terminal, as latin1 text
    copied: [],               // each text the page put on the clipboard itself
    explanations: [],         // each explanation korv gave the panel, as its JSON text
    screen() { return document.getElementById('screen-text').textContent; },
  };
  window.korvPage = report;

  const screenText = makeScreenText(document.getElementById('screen-text'),
                                    document.getElementById('announce'), kRows);
  let term = null;
  let fitTerminal = () => {};
  let columns = 80;        // this run's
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

  // ---- The terminal component. Giving it the focus never scrolls the page:
  // the screen stays where the visitor has it.
  function focusTerminal() {
    if (term && !report.ended) term.textarea.focus({ preventScroll: true });
  }

  // The cursor blinks, as the PC's does, unless motion is to be reduced.
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');
  function cursorBlinks() { return !report.ended && !reducedMotion.matches; }
  reducedMotion.addEventListener('change', () => { if (term) term.options.cursorBlink = cursorBlinks(); });

  // The columns for a run, as the page's style sheet chooses them for the
  // window as it is now.
  function chosenColumns() {
    const chosen = getComputedStyle(document.documentElement).getPropertyValue('--columns').trim();
    return chosen === '40' ? 40 : 80;
  }

  // A selection of the screen's text goes to the clipboard through the
  // browser's own copy (the menu, or the keys that copy) and through
  // Ctrl-Shift-C; Ctrl-C alone stays korv's break. After the end the terminal
  // takes no focus, so the page answers the browser's copy for it.
  function copySelection(event) {
    if (!term || !term.hasSelection()) return false;
    const text = term.getSelection();
    report.copied.push(text);
    if (event && event.clipboardData) {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
      return true;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(() => document.execCommand('copy'));
    } else {
      document.execCommand('copy');
    }
    return true;
  }
  document.addEventListener('copy', (event) => {
    if (!event.defaultPrevented && !terminalElement.contains(document.activeElement)) copySelection(event);
  });

  function makeTerminal(fontSize) {
    const t = new Terminal({
      cols: columns,
      rows: kRows,
      fontFamily: kFontFamily,
      fontSize,
      lineHeight: 1,
      letterSpacing: 0,
      scrollback: 0,
      // The terminal's own cursor, which "CSI 0 q" asks for, is the PC's.
      cursorStyle: 'underline',
      cursorBlink: cursorBlinks(),
      cursorInactiveStyle: 'underline',
      drawBoldTextInBrightColors: false,
      minimumContrastRatio: 1,
      allowProposedApi: false,
      theme: { background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa' },
    });
    t.open(terminalElement);
    // F6 leaves the terminal for the page (korv does nothing on F6).
    t.attachCustomKeyEventHandler((event) => {
      if (event.ctrlKey && event.shiftKey && !event.altKey && !event.metaKey &&
          event.code === 'KeyC' && t.hasSelection()) {
        if (event.type === 'keydown') {
          event.preventDefault();
          copySelection(null);
        }
        return false;
      }
      if (event.key === 'F6' && !event.ctrlKey && !event.altKey && !event.shiftKey && !event.metaKey) {
        if (event.type === 'keydown') {
          event.preventDefault();
          (keyButtons[0].disabled ? restartButton : keyButtons[0]).focus({ preventScroll: true });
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
      report.sent[report.sent.length - 1] += String.fromCharCode(...bytes);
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
    explained(json) { showExplanation(json); },
  };

  // ---- The explanation's panel: off until asked for, or until the page's
  // address names a position ("#3,4,5"), which it explains at once while the
  // screen starts as usual.
  const explainPanel = makeExplainPanel(document.getElementById('explain-body'));
  function showExplanation(json) {
    report.explanations.push(json);
    explainPanel.show(JSON.parse(json));
  }
  function openExplanation(open) {
    explainSection.hidden = !open;
    document.documentElement.classList.remove('explain-open');
    explainToggle.setAttribute('aria-expanded', String(open));
  }
  explainToggle.addEventListener('click', () => {
    openExplanation(explainSection.hidden);
    focusTerminal();
  });
  const addressedPosition = () => {
    const text = decodeURIComponent(location.hash.slice(1)).trim();
    return text === '' ? null : text;
  };
  let positionToExplain = addressedPosition();
  if (positionToExplain !== null) openExplanation(true);
  // An instance of the module of its own explains the address's positions,
  // since a run's instance may be waiting for a key in the middle of korv.
  let explainer = null;
  async function explainAddressed() {
    if (positionToExplain === null || !compiledModule) return;
    const text = positionToExplain;
    positionToExplain = null;
    if (!explainer) explainer = await newInstance();
    showExplanation(explainer.ccall('korv_explain_text', 'string', ['string'], [text]));
  }
  window.addEventListener('hashchange', () => {
    positionToExplain = addressedPosition();
    if (positionToExplain !== null) openExplanation(true);
    explainAddressed();
  });

  // ---- Runs.
  let compiledModule = null;

  // The keys act on a run, and the terminal takes no focus without one (its
  // screen can still be selected and copied); "Start again" is there only
  // once a run has ended.
  function setRunControls(running, restartOffered) {
    for (const button of keyButtons) button.disabled = !running;
    if (term) {
      term.options.disableStdin = !running;
      term.textarea.disabled = !running;
    }
    restartButton.classList.toggle('offered', restartOffered);
    restartButton.disabled = !restartOffered;
  }

  // The run's columns: the terminal, its box and its name take them.
  function setColumns(count) {
    columns = count;
    report.columns = count;
    terminalBox.dataset.columns = String(count);
    terminalElement.setAttribute('aria-label', `korv, ${count} columns by ${kRows} rows`);
    if (term.cols !== count) term.resize(count, kRows);
    fitTerminal();
  }

  function newInstance() {
    return createKorv({
      korvPage: pageBridge,
      instantiateWasm(imports, ready) {
        WebAssembly.instantiate(compiledModule, imports).then((made) => ready(made, compiledModule));
        return {};
      },
      print: (text) => { report.output += text + '\n'; },
      printErr: (text) => console.warn(text),
    });
  }

  async function startRun() {
    if (update.apply()) return;
    report.runs += 1;
    report.sent.push('');
    report.ended = false;
    report.exitStatus = null;
    report.waitingForKeys = false;
    statusLine.textContent = 'korv is running.';
    keys.reset();
    played = false;
    term.reset();
    term.clearSelection();
    setColumns(chosenColumns());
    screenText.reset();
    setRunControls(true, false);
    term.options.cursorBlink = cursorBlinks();
    focusTerminal();
    let status = null;
    try {
      const instance = await newInstance();
      status = await instance.ccall('korv_run', 'number', ['number'], [columns], { async: true });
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
    update.check();
    statusLine.textContent = status === null
      ? 'korv stopped on an error of the page. Start again to play on.'
      : 'korv has ended. Start again to play on.';
    if (update.ready) statusLine.textContent += ' The new version of korv starts then.';
    // The focus goes to "Start again" where the visitor has the page.
    restartButton.focus({ preventScroll: true });
    announceIfSettled();
  }

  // Ctrl-W closes the window in most browsers: a run that was played asks first.
  window.addEventListener('beforeunload', (event) => {
    if (report.ended || !played) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // A new run: its screen comes into view if the visitor had scrolled away.
  restartButton.addEventListener('click', () => {
    startRun();
    const box = terminalBox.getBoundingClientRect();
    if (box.bottom < 48 || box.top > innerHeight - 48) terminalBox.scrollIntoView({ block: 'nearest' });
  });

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

  // ---- A new build. The service worker keeps each build's files together,
  // and the page asks the server for itself on every visit, so a visit
  // always runs the build the server has (or, with no network, the last one
  // kept). A new build's worker takes over at once: a page already open
  // keeps its run, learns of the new build when the worker takes over, and
  // runs it from the next "Start again" on (the page loads again then).
  const update = {
    ready: false,
    registration: null,
    apply() {
      if (!this.ready) return false;
      location.reload();
      return true;
    },
    found() {
      if (this.ready) return;
      this.ready = true;
      report.updateReady = true;
      if (report.ended) statusLine.textContent += ' The new version of korv starts then.';
    },
    // A run's end asks the server whether there is a new build.
    check() {
      if (this.registration) this.registration.update().catch(() => {});
    },
    async watch() {
      if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
      // A worker that takes over names its build; the first visit's is this page's own.
      navigator.serviceWorker.addEventListener('message', (event) => {
        if (event.data && event.data.build && event.data.build !== kBuild) this.found();
      });
      try {
        this.registration = await navigator.serviceWorker.register('sw.js');
      } catch (error) {
        return;  // no offline copy: the page works as it is
      }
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
    if (!retryButton.hidden) retryButton.focus({ preventScroll: true });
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
      columns = chosenColumns();
      terminalBox.dataset.columns = String(columns);
      term = makeTerminal(boxFontSize(terminalBox, columns, kRows) || 16);
      fitTerminal = keepFitted(term, terminalBox, () => columns, kRows);
    } catch (failure) {
      showLoadFailure(failure);
      return;
    }
    loading.hidden = true;
    startRun();
    explainAddressed();
    // The offline copy is fetched once the page has what it needs.
    update.watch();
  }

  retryButton.addEventListener('click', load);
  setRunControls(false, false);
  load();
})();
