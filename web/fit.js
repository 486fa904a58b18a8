// The terminal's font size: the largest at which 80 columns by 25 rows fit
// the box the page laid out for them. The terminal component makes a cell as
// wide as the font's advance and as tall as its ascent and descent, that
// height rounded up to whole device pixels.
'use strict';

const kFontFamily = '"Korv Mono", monospace';
// The box's own width keeps a window's font at most about 20 pixels; full
// screen may have more.
const kLargestFont = 48;
const kSmallestFont = 4;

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

// The font size for a room of width by height CSS pixels.
function fittingFontSize(metrics, width, height, columns, rows) {
  const ratio = window.devicePixelRatio || 1;
  // The width is rounded to a device pixel: keep half of one spare.
  const byWidth = (width - 0.5 / ratio) / (columns * metrics.advance);
  const rowDevicePixels = Math.floor((height * ratio) / rows);
  const byHeight = rowDevicePixels / (metrics.height * ratio);
  const size = Math.min(kLargestFont, byWidth, byHeight);
  // In steps of a sixteenth of a pixel, so a size found again is the same.
  return Math.max(kSmallestFont, Math.floor(size * 16) / 16);
}

// The font size that fits the box's room inside its padding (the fonts loaded).
function boxFontSize(box, columns, rows) {
  const style = getComputedStyle(box);
  const width = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const height = box.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  if (width <= 0 || height <= 0) return null;
  return fittingFontSize(fontMetrics(), width, height, columns, rows);
}

// Keeps the terminal fitted to its box as the window changes: resized,
// turned, or in full screen.
function keepFitted(term, box, columns, rows) {
  const fit = () => {
    const size = boxFontSize(box, columns, rows);
    if (size !== null && term.options.fontSize !== size) term.options.fontSize = size;
  };
  new ResizeObserver(fit).observe(box);
  // A new device pixel ratio (a zoom, another screen) changes the rounding.
  const watchRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
      .addEventListener('change', () => { fit(); watchRatio(); }, { once: true });
  };
  watchRatio();
  return fit;
}
