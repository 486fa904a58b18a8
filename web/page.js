// The page of korv's browser edition: the terminal component is the console,
// korv's own presenter draws on it, and its key bytes go to korv's key
// decoder. Each run is a fresh instance of the module; when it ends, the page
// says so and offers to start again.
'use strict';

(function () {
  const kColumns = 80;
  const kRows = 25;
  const kBell = 7;

  const statusLine = document.getElementById('status');
  const restartButton = document.getElementById('restart');
  const muteBox = document.getElementById('mute');
  const screenText = document.getElementById('screen-text');
  const announcer = document.getElementById('announce');

  // What the page reports about itself, for its tests and benchmarks.
  const report = {
    runs: 0,
    ended: false,
    exitStatus: null,
    beeps: 0,
    tones: 0,
    firstPromptAt: null,      // the first prompt in the screen's text
    firstPromptShownAt: null, // and drawn
    keyDownAt: null,          // the last key pressed in the terminal
    renderedAt: null,         // the last drawing of the terminal
    waitingForKeys: false,
    screenUpdates: 0,
    output: '',
    error: null,
    screen() { return screenText.textContent; },
  };
  window.korvPage = report;

  // The compiled module is fetched once; every run instantiates it anew.
  const compiledModule = (async () => {
    const response = fetch('korv.wasm');
    try {
      return await WebAssembly.compileStreaming(response);
    } catch (error) {
      // A server that does not send the WebAssembly type.
      return WebAssembly.compile(await (await fetch('korv.wasm')).arrayBuffer());
    }
  })();

  // ---- The beep: a short tone, each after the one still sounding.
  let audio = null;
  let nextToneAt = 0;
  const kToneSeconds = 0.12;
  try {
    muteBox.checked = localStorage.getItem('korv-mute') === '1';
  } catch (error) { /* no storage: not muted */ }
  muteBox.addEventListener('change', () => {
    try { localStorage.setItem('korv-mute', muteBox.checked ? '1' : '0'); } catch (error) { /* none */ }
  });
  function beep() {
    report.beeps += 1;
    if (muteBox.checked) return;
    try {
      if (!audio) audio = new AudioContext();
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
  async function fontSize() {
    await document.fonts.load('16px "Korv Mono"');
    // As large as fits the window, in whole pixels, between 12 and 20.
    const box = document.getElementById('terminal-box');
    const main = document.querySelector('main');
    const padding = parseFloat(getComputedStyle(main).paddingLeft) * 2;
    // The room inside the page's column, less the box's padding and border.
    const room = main.clientWidth - padding - 16;
    const probe = document.createElement('span');
    probe.style.cssText = 'font: 100px "Korv Mono"; position: absolute; visibility: hidden;';
    probe.textContent = 'M'.repeat(10);
    box.appendChild(probe);
    const advance = probe.getBoundingClientRect().width / 1000;
    probe.remove();
    return Math.max(12, Math.min(20, Math.floor(room / (kColumns * advance))));
  }

  let term = null;
  let played = false;        // the terminal has sent key bytes in this run
  let typedSinceText = false; // and did so since the screen's text was last updated

  function makeTerminal(size) {
    const t = new Terminal({
      cols: kColumns,
      rows: kRows,
      fontFamily: '"Korv Mono", monospace',
      fontSize: size,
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
    t.open(document.getElementById('terminal'));
    // F6 leaves the terminal for the page (korv does nothing on F6).
    t.attachCustomKeyEventHandler((event) => {
      if (event.key === 'F6' && !event.ctrlKey && !event.altKey && !event.shiftKey && !event.metaKey) {
        if (event.type === 'keydown') {
          event.preventDefault();
          (restartButton.hidden ? muteBox : restartButton).focus();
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
    document.getElementById('terminal').addEventListener('keydown', (event) => {
      report.keyDownAt = event.timeStamp;
    }, true);
    t.onData((data) => {
      played = true;
      typedSinceText = true;
      keys.push(new TextEncoder().encode(data));
    });
    t.onBinary((data) => {
      keys.push(Uint8Array.from(data, (c) => c.charCodeAt(0) & 0xff));
    });
    return t;
  }

  // ---- The key bytes, held until korv reads them.
  const keys = {
    chunks: [],
    held: 0,
    isClosed: false,
    waiter: null,
    push(bytes) {
      if (this.isClosed || bytes.length === 0) return;
      this.chunks.push(bytes);
      this.held += bytes.length;
      this.wake();
    },
    wake() {
      const waiter = this.waiter;
      if (!waiter) return;
      this.waiter = null;
      report.waitingForKeys = false;
      if (waiter.timer) clearTimeout(waiter.timer);
      waiter.done();
    },
    take(count) {
      if (this.held === 0 && this.isClosed) return null;
      const out = new Uint8Array(Math.min(count, this.held));
      let filled = 0;
      while (filled < out.length) {
        const chunk = this.chunks[0];
        const part = Math.min(chunk.length, out.length - filled);
        out.set(chunk.subarray(0, part), filled);
        filled += part;
        if (part === chunk.length) this.chunks.shift();
        else this.chunks[0] = chunk.subarray(part);
      }
      this.held -= filled;
      return out;
    },
    wait(ms, done) {
      const timeUp = () => {
        this.waiter = null;
        report.waitingForKeys = false;
        done();
      };
      this.waiter = { done, timer: ms >= 0 ? setTimeout(timeUp, ms) : 0 };
      report.waitingForKeys = ms < 0;
    },
    discard() { this.chunks = []; this.held = 0; },
    reset() { this.discard(); this.isClosed = false; this.waiter = null; },
    close() { this.isClosed = true; this.wake(); },
  };

  // ---- The screen's text for screen readers: the whole screen in one
  // element, and the rows that changed in a polite live region.
  let shownRows = new Array(kRows).fill('');
  function readRows() {
    const buffer = term.buffer.active;
    const rows = [];
    for (let row = 0; row < kRows; row += 1) {
      const line = buffer.getLine(buffer.baseY + row);
      rows.push(line ? line.translateToString(true).replace(/\s+$/, "") : "");
    }
    return rows;
  }
  function updateScreenText() {
    const rows = readRows();
    const changed = [];
    for (let row = 0; row < kRows; row += 1) {
      if (rows[row] !== shownRows[row]) changed.push(row);
    }
    if (changed.length === 0) return;
    shownRows = rows;
    let last = kRows;
    while (last > 0 && rows[last - 1] === '') last -= 1;
    screenText.textContent = rows.slice(0, last).join('\n');
    report.screenUpdates += 1;
    if (report.firstPromptAt === null && /\?/.test(screenText.textContent)) {
      report.firstPromptAt = performance.now();
    }
    // What a key just typed echoes on the cursor's row the screen reader
    // says itself; everything else is announced.
    const cursorRow = term.buffer.active.cursorY;
    const echo = changed.length === 1 && changed[0] === cursorRow && typedSinceText;
    typedSinceText = false;
    if (echo) return;
    const text = changed.map((row) => rows[row]).filter((line) => line.trim() !== '').join('\n');
    if (text) announcer.textContent = text;
  }

  // ---- The page's side of the module's bridge (korv_library.js).
  const pageBridge = {
    send(bytes) { term.write(bytes, updateScreenText); },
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

  async function startRun() {
    report.runs += 1;
    report.ended = false;
    report.exitStatus = null;
    restartButton.hidden = true;
    statusLine.textContent = 'korv is running.';
    keys.reset();
    played = false;
    term.reset();
    shownRows = new Array(kRows).fill('');
    screenText.textContent = '';
    term.focus();
    let loaded = false;
    let status = null;
    try {
      const compiled = await compiledModule;
      const instance = await createKorv({
        korvPage: pageBridge,
        instantiateWasm(imports, ready) {
          WebAssembly.instantiate(compiled, imports).then((made) => ready(made, compiled));
          return {};
        },
        print: (text) => { report.output += text + '\n'; },
        printErr: (text) => console.warn(text),
      });
      loaded = true;
      status = await instance.ccall('korv_run', 'number', [], [], { async: true });
    } catch (error) {
      console.error(error);
      report.error = String(error);
    }
    endRun(status, loaded);
  }

  function endRun(status, loaded) {
    report.ended = true;
    report.exitStatus = status;
    keys.close();
    if (!loaded) {
      statusLine.textContent = 'korv could not be loaded. The page needs a web server: ' +
        'python3 -m http.server in its folder serves it.';
    } else if (status === null) {
      statusLine.textContent = 'korv stopped on an error of the page. Start again to play on.';
    } else {
      statusLine.textContent = 'korv has ended. Start again to play on.';
    }
    restartButton.hidden = false;
    restartButton.focus();
  }

  // Ctrl-W closes the window in most browsers: a run that was played asks first.
  window.addEventListener('beforeunload', (event) => {
    if (report.ended || !played) return;
    event.preventDefault();
    event.returnValue = '';
  });

  restartButton.addEventListener('click', () => { startRun(); });

  document.querySelectorAll('[data-send]').forEach((button) => {
    button.addEventListener('click', () => {
      keys.push(Uint8Array.of(Number(button.dataset.send)));
      term.focus();
    });
  });

  document.getElementById('fullscreen').addEventListener('click', async () => {
    try {
      await document.getElementById('terminal-box').requestFullscreen();
      if (navigator.keyboard && navigator.keyboard.lock) await navigator.keyboard.lock();
    } catch (error) { /* the browser said no: the window stays as it is */ }
    term.focus();
  });
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) {
      navigator.keyboard.unlock();
    }
  });

  (async () => {
    term = makeTerminal(await fontSize());
    startRun();
  })();
})();
