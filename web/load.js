// The page's downloads: the terminal component, korv's module glue, korv
// itself and the font, counted as they come for the progress bar, each
// checked against the size the build wrote into the page, each named with
// the build (the service worker keeps the files of each build together).
// Every way the loading can fail has its own message, which names the file,
// and says whether trying again can help.
'use strict';

const kParts = ['xterm.js', 'korv.js', 'korv.wasm', 'korv-mono.woff2'];

class LoadFailure extends Error {
  constructor(message, canRetry) {
    super(message);
    this.canRetry = canRetry;
  }
}

function kilobytes(bytes) { return `${Math.round(bytes / 1000)} KB`; }

// The part sizes in bytes, as served without compression.
function partSizes() {
  try {
    return JSON.parse(document.getElementById('part-sizes').textContent);
  } catch (error) {
    return {};
  }
}

// A browser can have the WebAssembly object and still refuse to compile
// (a mode without a compiler): the smallest module tells.
function checkWebAssembly() {
  try {
    new WebAssembly.Module(Uint8Array.of(0, 0x61, 0x73, 0x6d, 1, 0, 0, 0));
    return;
  } catch (error) { /* no WebAssembly here */ }
  throw new LoadFailure('This browser runs no WebAssembly (it may be switched off in its ' +
                        'settings or by a security policy), and korv is WebAssembly: it cannot ' +
                        'run here.', false);
}

// One part's bytes; onBytes(count) for each piece that comes.
async function downloadPart(name, expected, onBytes) {
  let response;
  try {
    response = await fetch(`${name}?v=${document.documentElement.dataset.build}`);
  } catch (error) {
    if (location.protocol === 'file:') {
      throw new LoadFailure('This page was opened as a file, and the browser lets such a page ' +
                            'load no other file. Serve its folder with a web server ' +
                            '(python3 -m http.server in it) and open the page from there.', false);
    }
    throw new LoadFailure(`korv could not be downloaded: the connection to the server failed ` +
                          `(${name}). Try again when the network is back.`, true);
  }
  if (!response.ok) {
    throw new LoadFailure(`korv could not be downloaded: the server answered ${response.status} ` +
                          `for ${name}.`, true);
  }
  const pieces = [];
  let received = 0;
  try {
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      pieces.push(value);
      received += value.length;
      onBytes(value.length);
    }
  } catch (error) {
    throw new LoadFailure(cutMessage(name, response, received, expected), true);
  }
  if (expected && received !== expected) {
    throw new LoadFailure(`The download of korv was cut off: ${name} came with ` +
                          `${kilobytes(received)} of its ${kilobytes(expected)}.`, true);
  }
  const bytes = new Uint8Array(received);
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

// What a cut download says. The bytes are counted as the browser hands them
// over, unpacked; a compressed body, or one broken off with a reset, may give
// none before the break: then the size as the server sent it is what the
// message can tell.
function cutMessage(name, response, received, expected) {
  const sent = Number(response.headers.get('content-length')) || expected;
  const packed = (response.headers.get('content-encoding') || 'identity') !== 'identity';
  if (received > 0 && !packed) {
    return `The download of korv was cut off: ${name} stopped after ` +
           `${kilobytes(received)} of ${kilobytes(expected)}.`;
  }
  return `The download of korv was cut off: ${name} stopped before the end of the ` +
         `${kilobytes(sent)} the server sent${packed ? ' compressed' : ''}.`;
}

// Adds the downloaded font to the page under its family's name.
async function addFont(bytes) {
  let face;
  try {
    face = new FontFace('Korv Mono', bytes);
    await face.load();
  } catch (error) {
    throw new LoadFailure('The font korv-mono.woff2 came damaged: the browser could not read it.', true);
  }
  document.fonts.add(face);
}

// Runs a downloaded script as the page's own.
function runScript(name, bytes) {
  return new Promise((done, fail) => {
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
    script.onload = () => { URL.revokeObjectURL(script.src); done(); };
    script.onerror = () => fail(new LoadFailure(`The browser could not run ${name}.`, true));
    document.head.appendChild(script);
  });
}

// Downloads the parts side by side; onProgress(fraction) as the bytes come.
// Resolves to korv's compiled module once the terminal component and the
// module's glue run in the page.
async function loadParts(onProgress) {
  checkWebAssembly();
  const sizes = partSizes();
  const total = kParts.reduce((sum, name) => sum + (sizes[name] || 0), 0);
  let received = 0;
  const counted = (count) => {
    received += count;
    if (total) onProgress(Math.min(1, received / total));
  };
  const [terminalCode, glueCode, moduleBytes, fontBytes] =
    await Promise.all(kParts.map((name) => downloadPart(name, sizes[name], counted)));
  await addFont(fontBytes);
  let compiled;
  try {
    compiled = await WebAssembly.compile(moduleBytes);
  } catch (error) {
    throw new LoadFailure('korv.wasm came damaged: the browser could not compile it.', true);
  }
  await runScript('xterm.js', terminalCode);
  await runScript('korv.js', glueCode);
  if (typeof Terminal !== 'function' || typeof createKorv !== 'function') {
    throw new LoadFailure('The downloaded scripts did not start: the page and its files may ' +
                          'come from two different builds.', true);
  }
  return compiled;
}
