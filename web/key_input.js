// The key bytes, held until korv reads them, and the key bar's keys: the
// bytes the terminal component sends for each, so korv's key decoder reads a
// button as the key it names.
'use strict';

// The cursor keys send SS3 forms while the terminal is in application cursor mode.
const kKeyBarBytes = {
  'enter': () => '\r',
  'backspace': () => '\x7f',
  'escape': () => '\x1b',
  'tab': () => '\t',
  'insert': () => '\x1b[2~',
  'delete': () => '\x1b[3~',
  'home': (application) => (application ? '\x1bOH' : '\x1b[H'),
  'end': (application) => (application ? '\x1bOF' : '\x1b[F'),
  'left': (application) => (application ? '\x1bOD' : '\x1b[D'),
  'right': (application) => (application ? '\x1bOC' : '\x1b[C'),
  'word-left': () => '\x1b[1;5D',
  'word-right': () => '\x1b[1;5C',
  'ctrl-c': () => '\x03',
  'ctrl-t': () => '\x14',
  'ctrl-w': () => '\x17',
  'ctrl-n': () => '\x0e',
};

function keyBarBytes(key, applicationCursorKeys) {
  const bytes = kKeyBarBytes[key];
  return bytes ? new TextEncoder().encode(bytes(applicationCursorKeys)) : null;
}

// onWaiting(waiting) is told when korv starts and stops waiting for a key
// with no time limit.
function makeKeyQueue(onWaiting) {
  return {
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
      if (waiter.timer) clearTimeout(waiter.timer);
      else onWaiting(false);
      waiter.done();
    },
    // Each chunk is one key event (or a paste), so what is taken ends with a
    // whole key; an Esc key ends a take, so that the key after it, however
    // soon it came, is not read as the rest of a sequence.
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
        if (part === chunk.length && chunk.length === 1 && chunk[0] === 0x1b) break;
      }
      this.held -= filled;
      return out.subarray(0, filled);
    },
    wait(ms, done) {
      const timeUp = () => {
        this.waiter = null;
        done();
      };
      this.waiter = { done, timer: ms >= 0 ? setTimeout(timeUp, ms) : 0 };
      if (ms < 0) onWaiting(true);
    },
    discard() { this.chunks = []; this.held = 0; },
    reset() { this.discard(); this.isClosed = false; this.waiter = null; },
    close() { this.isClosed = true; this.wake(); },
  };
}
