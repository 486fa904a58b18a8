// What a screen reader gets: the whole screen as text in one element, which
// describes the terminal and is there in browse mode, and the rows that
// changed, announced once in a polite live region when korv waits for a key.
// The announcement leaves the region soon after, so browse mode does not meet
// the advice twice; what a typed key echoes on its row the screen reader says
// itself, and a row of a bare "?" (the prompt under a question) says nothing
// the question has not.
'use strict';

const kAnnouncementMs = 4000;

function makeScreenText(screenElement, announcer, rowCount) {
  const blankRows = () => new Array(rowCount).fill('');
  let shownRows = blankRows();
  let announcedRows = blankRows();
  let typedSinceAnnouncement = false;
  let clearTimer = 0;

  function readRows(term) {
    const buffer = term.buffer.active;
    const rows = [];
    for (let row = 0; row < rowCount; row += 1) {
      const line = buffer.getLine(buffer.baseY + row);
      rows.push(line ? line.translateToString(true).replace(/\s+$/, '') : '');
    }
    return rows;
  }

  function clearAnnouncement() {
    clearTimeout(clearTimer);
    announcer.replaceChildren();
  }

  function say(text, log) {
    clearAnnouncement();
    // A new element each time: the same words twice are two announcements.
    const message = document.createElement('p');
    message.textContent = text;
    announcer.appendChild(message);
    log.push(text);
    clearTimer = setTimeout(clearAnnouncement, kAnnouncementMs);
  }

  return {
    // Brings the text up to date with the terminal; true if it changed.
    update(term) {
      const rows = readRows(term);
      if (rows.every((row, index) => row === shownRows[index])) return false;
      shownRows = rows;
      let last = rowCount;
      while (last > 0 && rows[last - 1] === '') last -= 1;
      screenElement.textContent = rows.slice(0, last).join('\n');
      return true;
    },
    keyTyped() { typedSinceAnnouncement = true; },
    // Announces what changed since the last announcement (korv waits for a
    // key, and the terminal has drawn all it was sent).
    announce(cursorRow, log) {
      const changed = [];
      for (let row = 0; row < rowCount; row += 1) {
        if (shownRows[row] !== announcedRows[row]) changed.push(row);
      }
      const echo = changed.length === 1 && changed[0] === cursorRow && typedSinceAnnouncement;
      announcedRows = shownRows;
      typedSinceAnnouncement = false;
      if (changed.length === 0 || echo) return;
      const text = changed.map((row) => shownRows[row])
        .filter((line) => line.trim() !== '' && !/^\s*\?\s*$/.test(line))
        .join('\n');
      if (text) say(text, log);
    },
    reset() {
      shownRows = blankRows();
      announcedRows = blankRows();
      typedSinceAnnouncement = false;
      screenElement.textContent = '';
      clearAnnouncement();
    },
  };
}
