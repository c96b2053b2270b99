#!/usr/bin/env node
'use strict';
// A card with a title and a wrapping paragraph, drawn to the terminal: one
// unit is one character cell (two for a wide East Asian character), one line
// is one row.
//
//   node examples/text-terminal.js [columns]

const { LayoutTree, createText, textLayout } = require('..');

const columns = Number(process.argv[2] ?? 44);
// Terminal cells: two for East Asian wide characters, one for the others.
const wide = (char) => /[\u1100-\u115f\u2e80-\ua4cf\uac00-\ud7a3\uf900-\ufaff\ufe30-\ufe4f\uff00-\uff60\uffe0-\uffe6]/u.test(char);
const cells = (text) => [...text].reduce((sum, char) => sum + (wide(char) ? 2 : 1), 0);
const px = (value) => ({ value, unit: 'px' });

const tree = new LayoutTree();
// Padding 1 all round leaves room for the border; the card is as wide as the terminal allows.
const card = tree.createNode({
  flexDirection: 'column',
  width: px(columns),
  padding: { top: 1, right: 2, bottom: 1, left: 2 },
  gap: 1,
});
const title = createText(tree, 'Wrapping text', { measure: cells, lineHeight: 1, spaceWidth: 1, align: 'center' });
const body = createText(
  tree,
  'A paragraph wraps where CSS would wrap it: at spaces, after the hyphen of a well-known word, ' +
    'and between ideographs such as 日本語. Runs of   spaces collapse.',
  { measure: cells, lineHeight: 1, spaceWidth: 1, align: 'justify' },
);
tree.insertChild(card, title, 0);
tree.insertChild(card, body, 1);
tree.computeLayout(card, columns);

// A grid of characters as large as the card, with its border.
const { width, height } = tree.getLayout(card);
const rows = Array.from({ length: height }, (_, y) =>
  Array.from({ length: width }, (_, x) => {
    const top = y === 0;
    const bottom = y === height - 1;
    if (x === 0) return top ? '┌' : bottom ? '└' : '│';
    if (x === width - 1) return top ? '┐' : bottom ? '┘' : '│';
    return top || bottom ? '─' : ' ';
  }),
);
for (const paragraph of [title, body]) {
  const box = tree.getLayout(paragraph); // the paragraph's place in the card
  for (const piece of textLayout(tree, paragraph)) {
    const row = rows[box.y + piece.y];
    let x = box.x + piece.x;
    for (const char of piece.text) {
      row[x] = char;
      if (wide(char)) row[++x] = ''; // the wide character's second cell
      x++;
    }
  }
}
process.stdout.write(`${rows.map((row) => row.join('')).join('\n')}\n`);
