'use strict';
// Shared by the paragraph fixture test and tools/text/check.js: builds a
// paragraph fixture case with createText and compares every node's box and
// every piece's box with what Chromium laid out, after the whole-number rule.

const path = require('node:path');
const fs = require('node:fs');
const { LayoutTree, createText, updateText, textLayout } = require('../..');
const { piecesOf, marginsOf } = require('../../lib/text');
const { roundedLayouts, roundHalfAway, preOrder, TIE_MARGIN } = require('../../tools/fixtures/fixtures');

const FIXTURE_DIR = path.join(__dirname, '..', 'text-fixtures');
const f = Math.fround;
const near = (v) => Math.abs(Math.abs(v) - Math.floor(Math.abs(v)) - 0.5) <= TIE_MARGIN;

function loadTextFixtures() {
  return fs
    .readdirSync(FIXTURE_DIR)
    .filter((file) => file.endsWith('.json'))
    .sort()
    .flatMap((file) => {
      const data = JSON.parse(fs.readFileSync(path.join(FIXTURE_DIR, file), 'utf8'));
      return data.cases.map((c) => ({ ...c, group: data.group }));
    });
}

// The expected whole numbers of each piece: [x, y, width, height] with, per
// number, whether an edge it comes from is within the tie margin of a half.
function expectedPieces(paragraph, cx, cy) {
  return paragraph.pieces.map(([text, x, y, w, h]) => {
    const left = f(cx + f(x));
    const top = f(cy + f(y));
    const span = (start, size) => [roundHalfAway(f(start + f(size))) - roundHalfAway(start), near(start) || near(f(start + f(size)))];
    const entries = [[roundHalfAway(f(x)), near(f(x))], [roundHalfAway(f(y)), near(f(y))], span(left, w), span(top, h)];
    return { text, expected: entries.map((e) => e[0]), loose: entries.map((e) => e[1]) };
  });
}

const ALIGNS = ['left', 'center', 'right', 'justify'];

// Builds the case; `widthOf(paragraph, text)` gives the measured widths.
// Edited, every paragraph is first made and laid out with other text (its
// words backwards and one more) and another alignment, then changed to its
// own with updateText.
function build(tree, c, widthOf, edited) {
  const ids = [];
  const paragraphs = [];
  const make = (node) => {
    let id;
    if (typeof node.text === 'string') {
      const measure = (text) => (Object.hasOwn(node.widths, text) ? widthOf(node, text) : text.length * 9);
      const options = { measure, lineHeight: c.font.lineHeight, align: node.align, style: node.style };
      if (edited) {
        const other = `${node.text.split(' ').reverse().join(' ')} one-more`;
        const align = ALIGNS[(ALIGNS.indexOf(node.align) + 1) % ALIGNS.length];
        id = createText(tree, other, { ...options, align, lineHeight: options.lineHeight + 3 });
        paragraphs.push([id, node]);
      } else {
        id = createText(tree, node.text, options);
      }
    } else {
      id = tree.createNode(node.style ?? {});
    }
    ids.push(id);
    (node.children ?? []).forEach((child, i) => {
      const childId = make(child);
      tree.insertChild(id, childId, i);
    });
    return id;
  };
  const root = make(c.root);
  tree.computeLayout(root, c.available.width, c.available.height ?? undefined);
  if (edited) {
    for (const [id, node] of paragraphs) updateText(tree, id, { text: node.text, align: node.align, lineHeight: c.font.lineHeight });
    tree.computeLayout(root, c.available.width, c.available.height ?? undefined);
  }
  return ids;
}

const FIELDS = ['x', 'y', 'width', 'height'];

// Whether the first piece of a paragraph that differs from the browser's
// (by more than the 1 px of width drift) shows the known difference of the
// pieces' margins (see spacingOf in lib/text.js): a line counts the margin
// of the piece it ends with, so the piece has a margin, or the line of ours
// it is on ends with a piece that has one or before one that has one (which
// our line left for the next); or, justified, the line holds a join (the row
// spreads the free space between joined pieces too). Any other first
// difference is a failure, and so is every difference in a left-aligned
// paragraph, whose joins are separators and whose pieces have no margins.
function joinDeviation(node, ours, theirs) {
  const joins = piecesOf(node.text).map((piece) => piece.join);
  const margins = marginsOf(node.text, (text) => node.widths[text], node.widths[' '], node.align ?? 'left');
  // The first piece that is off by more than the 1 px of width drift.
  const off = (piece, i, field, j) => {
    const d = Math.abs(piece[field] - theirs[i].expected[j]);
    return !theirs[i].loose[j] && (field === 'x' || field === 'width' ? d > 1 : d > 0);
  };
  const k = ours.findIndex((piece, i) => theirs[i] && FIELDS.some((field, j) => off(piece, i, field, j)));
  if (k < 0) return false;
  const line = ours[k].line;
  const onLine = ours.map((piece, i) => i).filter((i) => ours[i].line === line);
  const last = onLine[onLine.length - 1];
  if (margins[k] !== 0 || margins[last] !== 0 || (last + 1 < margins.length && margins[last + 1] !== 0)) return true;
  return node.align === 'justify' && onLine.slice(0, -1).some((i) => joins[i]);
}
const BOX_FIELDS = require('../../src/layout/layout_fields.json');

// Compares one case: { outcome, problems, ties }, the outcome 'pass', 'tie',
// 'drift', 'joined' or 'fail' (see classify).
function checkCase(c, widthOf = (node, text) => node.widths[text], edited = false) {
  const tree = new LayoutTree();
  const ids = build(tree, c, widthOf, edited);
  const nodes = preOrder(c.root);
  const rounded = roundedLayouts(c.root);
  const problems = [];
  const ties = [];
  let deviation = null;
  const note = (where, field, ours, expected, loose) => (loose ? ties : problems).push(`${where} ${field}: ours ${ours}, browser ${expected}`);
  // Absolute unrounded offsets of every node, as the whole-number rule adds them.
  const offsets = [];
  const visit = (node, px, py) => {
    const cx = f(px + f(node.browser[0]));
    const cy = f(py + f(node.browser[1]));
    offsets.push([cx, cy]);
    for (const child of node.children ?? []) visit(child, cx, cy);
  };
  visit(c.root, 0, 0);
  nodes.forEach((node, i) => {
    const box = tree.getLayout(ids[i]);
    BOX_FIELDS.forEach((field, k) => {
      if (box[field] !== rounded[i].expected[k]) note(`node ${i}`, field, box[field], rounded[i].expected[k], rounded[i].loose[k]);
    });
    if (typeof node.text !== 'string') return;
    const ours = textLayout(tree, ids[i]);
    const theirs = expectedPieces(node, ...offsets[i]);
    const before = problems.length;
    if (ours.length !== theirs.length) problems.push(`node ${i}: ${ours.length} pieces, browser ${theirs.length}`);
    theirs.forEach((piece, k) => {
      const mine = ours[k];
      if (mine === undefined) return;
      if (mine.text !== piece.text) problems.push(`node ${i} piece ${k}: text ${JSON.stringify(mine.text)}, browser ${JSON.stringify(piece.text)}`);
      FIELDS.forEach((field, j) => {
        if (mine[field] !== piece.expected[j]) note(`node ${i} piece ${k} ${JSON.stringify(piece.text)}`, field, mine[field], piece.expected[j], piece.loose[j]);
      });
    });
    if (deviation === null && problems.length > before) deviation = joinDeviation(node, ours, theirs);
  });
  return { outcome: outcomeOf(problems, ties, deviation), problems, ties };
}

function outcomeOf(problems, ties, deviation) {
  if (problems.length === 0) return ties.length > 0 ? 'tie' : 'pass';
  if (deviation) return 'joined';
  // Float widths: a piece's box within 1 px of the browser's, on the same line.
  const small = (p) => /(piece \d+ "[^"]*" (x|width)): ours (-?\d+), browser (-?\d+)$/.exec(p);
  if (problems.every((p) => small(p) && Math.abs(Number(small(p)[3]) - Number(small(p)[4])) <= 1)) return 'drift';
  return 'fail';
}

// What a case comes to: 'pass'; 'tie' (numbers off only where an edge is
// within the tie margin of a half); 'fit64' (passes, ties included, once the
// widths are taken down to 1/64 px: Chromium keeps a line that overflows by
// less than its layout unit); 'drift' (pieces off by 1 px in x or width on
// the right lines: the measured float widths drift from the browser's
// shaped runs); 'joined' (the known difference of joined pieces, see
// joinDeviation); or 'fail'.
function classify(c) {
  const result = checkCase(c);
  if (result.outcome === 'pass' || result.outcome === 'tie') return result;
  const snapped = checkCase(c, SNAPPED);
  if (snapped.outcome === 'pass' || snapped.outcome === 'tie') return { ...result, outcome: 'fit64' };
  return result;
}

// Chromium keeps a line whose content is up to 1/64 px (its layout unit)
// wider than the line: the case checked again with every width taken down
// to a multiple of 1/64 px.
const SNAPPED = (node, text) => Math.floor(node.widths[text] * 64) / 64;

module.exports = { loadTextFixtures, checkCase, classify, SNAPPED };
