// The terminal's font size: the largest at which the run's columns (80 or
// 40) by 25 rows fit the box the page laid out for them. The terminal
// component makes a cell as wide as the font's advance and about as tall as
// its ascent and descent, each rounded in its own way to whole pixels (CSS
// and device pixels); an estimate from the font's metrics starts the search,
// and the terminal's own drawing of each size tried decides it.
'use strict';

const kFontFamily = '"Korv Mono", monospace';
// The box's own width keeps a window's font at most about 20 pixels; full
// screen may have more.
const kLargestFont = 48;
const kSmallestFont = 4;
// Sizes go in sixteenths of a pixel, so a size found again is the same.
const kFontStep = 1 / 16;

// The font's advance and line height, per pixel of font size.
function fontMetrics() {
  const context = document.createElement('canvas').getContext('2d');
  context.font = `100px ${kFontFamily}`;
  const measured = context.measureText('W');
  return {
    advance: measured.width / 100,
    height: (measured.fontBoundingBoxAscent + measured.fontBoundingBoxDescent) / 100,
  };
}

// The estimated font size for a room of width by height CSS pixels.
function fittingFontSize(metrics, width, height, columns, rows) {
  const ratio = window.devicePixelRatio || 1;
  // The width is rounded to a device pixel: keep half of one spare.
  const byWidth = (width - 0.5 / ratio) / (columns * metrics.advance);
  const rowDevicePixels = Math.floor((height * ratio) / rows);
  const byHeight = rowDevicePixels / (metrics.height * ratio);
  const size = Math.min(kLargestFont, byWidth, byHeight);
  return Math.max(kSmallestFont, Math.floor(size / kFontStep) * kFontStep);
}

// The room inside the box's padding, in CSS pixels; null while it has none.
function boxRoom(box) {
  const style = getComputedStyle(box);
  const width = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const height = box.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  return width > 0 && height > 0 ? { width, height } : null;
}

// The estimated font size that fits the box (the fonts loaded).
function boxFontSize(box, columns, rows) {
  const room = boxRoom(box);
  return room && fittingFontSize(fontMetrics(), room.width, room.height, columns, rows);
}

// Sets the largest size at which the terminal's screen fits the room: from
// the estimate, each size tried is drawn (the terminal measures at once) and
// its screen measured; a search over sixteenths of a pixel.
function fitMeasured(term, room, estimate) {
  const screen = term.element.querySelector('.xterm-screen');
  const fits = (size) => {
    if (term.options.fontSize !== size) term.options.fontSize = size;
    const drawn = screen.getBoundingClientRect();
    return drawn.width <= room.width + 0.01 && drawn.height <= room.height + 0.01;
  };
  let low = Math.max(kSmallestFont, estimate - 1);  // in sixteenths below
  while (low > kSmallestFont && !fits(low)) low = Math.max(kSmallestFont, low - 2);
  let high = Math.min(kLargestFont, estimate * 1.25 + kFontStep);
  while (high - low > kFontStep / 2) {
    const middle = Math.round((low + high) / 2 / kFontStep) * kFontStep;
    if (middle <= low || middle >= high) break;
    if (fits(middle)) low = middle;
    else high = middle;
  }
  if (term.options.fontSize !== low) term.options.fontSize = low;
}

// Keeps the terminal fitted to its box as the window changes: resized,
// turned, or in full screen. columns() gives the run's; the fit it returns
// is called again when they change.
function keepFitted(term, box, columns, rows) {
  const fit = () => {
    const room = boxRoom(box);
    if (room) fitMeasured(term, room, fittingFontSize(fontMetrics(), room.width, room.height, columns(), rows));
  };
  new ResizeObserver(fit).observe(box);
  // A new device pixel ratio (a zoom, another screen) changes the rounding.
  const watchRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
      .addEventListener('change', () => { fit(); watchRatio(); }, { once: true });
  };
  watchRatio();
  fit();
  return fit;
}
