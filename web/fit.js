// The terminal's font size: the largest at which the run's columns (80 or
// 40) by 25 rows fit the box the page laid out for them. The terminal
// component makes a cell as wide as the font's advance and as tall as its
// ascent and descent at that size, rounded to whole device pixels; the page
// measures the font the same way for each size it tries, and checks the
// size it chose against the terminal's own drawing.
'use strict';

const kFontFamily = '"Korv Mono", monospace';
// The box's own width keeps a window's font at most about 20 pixels; full
// screen may have more.
const kLargestFont = 48;
const kSmallestFont = 4;
// Sizes go in sixteenths of a pixel, so a size found again is the same.
const kFontStep = 1 / 16;

// The room inside the box's padding, in CSS pixels; null while it has none.
function boxRoom(box) {
  const style = getComputedStyle(box);
  const width = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const height = box.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  return width > 0 && height > 0 ? { width, height } : null;
}

// The cell of a font size as the terminal component lays it out: the
// advance and the ascent with the descent of the font at that size, the
// width rounded down and the height up to whole device pixels.
function cellOf(context, size) {
  const ratio = window.devicePixelRatio || 1;
  context.font = `${size}px ${kFontFamily}`;
  const measured = context.measureText('W');
  return {
    width: Math.floor(measured.width * ratio) / ratio,
    height: Math.ceil((measured.fontBoundingBoxAscent + measured.fontBoundingBoxDescent) * ratio) / ratio,
  };
}

// The largest size, in sixteenths of a pixel, whose cells fit the room.
function fittingFontSize(room, columns, rows) {
  const context = document.createElement('canvas').getContext('2d');
  const fits = (size) => {
    const cell = cellOf(context, size);
    return cell.width * columns <= room.width + 0.01 && cell.height * rows <= room.height + 0.01;
  };
  let low = kSmallestFont;
  let high = kLargestFont + kFontStep;
  while (high - low > kFontStep) {
    const middle = Math.round((low + high) / 2 / kFontStep) * kFontStep;
    if (fits(middle)) low = middle;
    else high = middle;
  }
  return low;
}

// The font size that fits the box (the fonts loaded).
function boxFontSize(box, columns, rows) {
  const room = boxRoom(box);
  return room && fittingFontSize(room, columns, rows);
}

// Sets the size, and a sixteenth smaller for as long as the terminal's own
// drawing of it does not fit (its measure may round otherwise).
function setFitted(term, room, size) {
  const screen = term.element.querySelector('.xterm-screen');
  for (;;) {
    if (term.options.fontSize !== size) term.options.fontSize = size;
    const drawn = screen.getBoundingClientRect();
    if ((drawn.width <= room.width + 0.01 && drawn.height <= room.height + 0.01) || size <= kSmallestFont) return;
    size -= kFontStep;
  }
}

// Keeps the terminal fitted to its box as the window changes: resized,
// turned, or in full screen. columns() gives the run's; the fit it returns
// is called again when they change.
function keepFitted(term, box, columns, rows) {
  const fit = () => {
    const room = boxRoom(box);
    if (room) setFitted(term, room, fittingFontSize(room, columns(), rows));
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
