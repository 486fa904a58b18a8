// The panel that explains the position korv has just advised on: the piles
// in binary with the exclusive-or of each column, whether the position has
// zero parity, the winning moves (or korv's best try with the scores that
// decided it), and the moves when whoever takes the last match loses. It is
// drawn from the explanation korv itself gives as JSON, in tables with
// headers, so a screen reader reads it cell by cell.
'use strict';

function makeExplainPanel(body) {
  const element = (name, text, attributes = {}) => {
    const made = document.createElement(name);
    if (text !== undefined) made.textContent = text;
    for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
    return made;
  };
  const binary = (digits) => element('code', digits);

  // A table: its caption, its column headers, and rows whose first cell heads the row.
  function table(caption, headers, rows, footer) {
    const made = element('table');
    made.appendChild(element('caption', caption));
    const head = made.appendChild(element('thead')).appendChild(element('tr'));
    for (const header of headers) head.appendChild(element('th', header, { scope: 'col' }));
    const addRow = (section, cells) => {
      const row = section.appendChild(element('tr'));
      cells.forEach((cell, index) => {
        const made = row.appendChild(index === 0 ? element('th', undefined, { scope: 'row' }) : element('td'));
        if (cell instanceof Node) made.appendChild(cell);
        else made.textContent = String(cell);
      });
    };
    const rowSection = made.appendChild(element('tbody'));
    for (const cells of rows) addRow(rowSection, cells);
    if (footer) addRow(made.appendChild(element('tfoot')), footer);
    return made;
  }

  const moveHeaders = ['Pile', 'Remove', 'Before', 'After', 'Exclusive-or after'];
  const moveRow = (move) => [move.pile, move.amount, `${move.before} = ${move.beforeBinary}`,
                             `${move.after} = ${move.afterBinary}`, binary(move.parityAfterBinary)];

  function explain(facts) {
    const parts = [];
    const piles = facts.piles.join(', ');
    parts.push(element('h3', `Piles ${piles}: ${facts.matches} matches`));
    parts.push(table('Each pile in binary, and the exclusive-or of each column',
                     ['Pile', 'Matches', 'In binary'],
                     facts.piles.map((size, index) => [index + 1, size, binary(facts.binary[index])]),
                     ['Exclusive-or', facts.parity, binary(facts.parityBinary)]));
    if (!facts.zeroParity) {
      parts.push(element('p', `The exclusive-or is ${facts.parity}, not 0: the player to move wins, ` +
                              'by leaving an exclusive-or of 0 now and after every reply.'));
      parts.push(table(facts.winningMoves.length === 1 ? 'The winning move'
        : `The ${facts.winningMoves.length} winning moves`, moveHeaders, facts.winningMoves.map(moveRow)));
    } else if (facts.bestTry) {
      const best = facts.bestTry;
      parts.push(element('p', 'The exclusive-or is 0: no move wins against a player who knows the ' +
                              `rule. korv's best try is to remove ${best.amount} from pile ${best.pile}: ` +
                              'the move that leaves the opponent the fewest winning replies for each ' +
                              'match left, the first of equals.'));
      parts.push(table("Each pile's best try, with its score", ['Pile', 'Remove', 'Winning replies',
                                                               'Matches left', 'Score', 'Played'],
                       facts.pileBestTries.map((move) => [
                         move.pile, move.amount, move.replies, move.matchesLeft,
                         (move.replies / move.matchesLeft).toFixed(3),
                         move.pile === best.pile && move.amount === best.amount ? 'korv plays it' : '',
                       ])));
    } else {
      parts.push(element('p', 'The exclusive-or is 0, and no match is left to take.'));
    }
    const reverse = facts.lastMatchLoses;
    parts.push(element('h3', 'When whoever takes the last match loses'));
    if (reverse.winningMoves.length === 0) {
      parts.push(element('p', 'No move wins this game either.'));
    } else {
      parts.push(element('p', reverse.sameAsNormal ? 'The same moves win.'
        : 'Another move wins: when a move would leave no pile of more than one match, leave an odd ' +
          'number of single matches instead.'));
      parts.push(table('The winning moves when the last match loses', moveHeaders,
                       reverse.winningMoves.map(moveRow)));
    }
    return parts;
  }

  return {
    // Shows the explanation (the parsed JSON), or the refusal it names.
    show(facts) {
      body.replaceChildren(...(facts.error ? [element('p', `That position is refused: ${facts.error}`)]
        : explain(facts)));
    },
  };
}
