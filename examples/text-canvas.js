#!/usr/bin/env node
'use strict';
// A card with a wrapping paragraph drawn on a canvas. With the npm package
// canvas (node-canvas) installed, the words are measured by its measureText
// and the card is written to card.png; without it, a fixed-width font stands
// in (DejaVu Sans Mono at 16 px advances 9.6328125 px a character) and the
// drawing calls are printed.
//
//   node examples/text-canvas.js [width]

const { LayoutTree, createText, textLayout } = require('..');

const FONT = '16px "DejaVu Sans Mono"';
const LINE_HEIGHT = 20;
const width = Number(process.argv[2] ?? 300);

function loadCanvas() {
  try {
    return require('canvas');
  } catch {
    return null;
  }
}

// The drawing surface: node-canvas's, or one that prints what it is asked to draw.
function surface(w, h) {
  const nodeCanvas = loadCanvas();
  if (nodeCanvas !== null) {
    const canvas = nodeCanvas.createCanvas(w, h);
    const ctx = canvas.getContext('2d');
    ctx.font = FONT;
    return { ctx, measure: (text) => ctx.measureText(text).width, done: () => require('node:fs').writeFileSync('card.png', canvas.toBuffer()) };
  }
  const call = (name) => (...args) => process.stdout.write(`${name}(${args.map((a) => JSON.stringify(a)).join(', ')})\n`);
  const ctx = { font: FONT, fillStyle: '', textBaseline: '', fillRect: call('fillRect'), strokeRect: call('strokeRect'), fillText: call('fillText') };
  return { ctx, measure: (text) => [...text].length * 9.6328125, done: () => {} };
}

const px = (value) => ({ value, unit: 'px' });
const draw = surface(width, 400);

const tree = new LayoutTree();
const card = tree.createNode({ width: px(width), padding: { top: 12, right: 16, bottom: 12, left: 16 }, flexDirection: 'column' });
const paragraph = createText(
  tree,
  'Cards, chat bubbles and editors draw paragraphs: this one wraps to the card, breaking at spaces and after the hyphen of a long-term plan.',
  { measure: draw.measure, lineHeight: LINE_HEIGHT, style: { flexGrow: 1 } },
);
tree.insertChild(card, paragraph, 0);
tree.computeLayout(card, width);

const cardBox = tree.getLayout(card);
const textBox = tree.getLayout(paragraph);
const { ctx } = draw;
ctx.fillStyle = '#fff';
ctx.fillRect(0, 0, cardBox.width, cardBox.height);
ctx.strokeRect(0.5, 0.5, cardBox.width - 1, cardBox.height - 1);
ctx.fillStyle = '#222';
ctx.textBaseline = 'middle';
for (const piece of textLayout(tree, paragraph)) {
  // Each piece is drawn at its box; the middle of the line box is the text's middle.
  ctx.fillText(piece.text, textBox.x + piece.x, textBox.y + piece.y + piece.height / 2);
}
draw.done();
