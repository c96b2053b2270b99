'use strict';
// Paragraphs that wrap as CSS wraps text, built on the public methods of a
// LayoutTree. A paragraph is a wrapping flex row with one leaf per piece of
// text, a piece running from one line break opportunity (UAX #14) to the
// next. Between pieces that a collapsed space separates, the row's column gap
// is the width of the space: a flex line takes items while they and the gaps
// between them fit, which is the rule of CSS Text for breaking at collapsible
// spaces, since the gap at a line's end is not counted as a trailing space
// hangs (CSS Text 4.1.3). Where a piece joins the next one without a space
// (after a hyphen, between ideographs), the gap is taken back: in a
// left-aligned paragraph by a separator item, elsewhere by a negative right
// margin (see spacingOf).

const { breakOpportunities } = require('./text/line-break.js');

const ALIGNMENTS = ['left', 'center', 'right', 'justify'];
const JUSTIFY_CONTENT = { left: 'flex-start', center: 'center', right: 'flex-end', justify: 'space-between' };
// The fields of the paragraph's style that the layout of its pieces needs;
// they win over the same fields of options.style (but display 'none' hides
// the paragraph).
const PARAGRAPH_FIELDS = ['display', 'flexDirection', 'flexWrap', 'justifyContent', 'alignItems', 'alignContent', 'gap', 'columnGap', 'rowGap'];

// Per tree, the paragraphs made on it by node id.
const paragraphsOf = new WeakMap();

function paragraphs(tree) {
  let map = paragraphsOf.get(tree);
  if (map === undefined) {
    map = new Map();
    paragraphsOf.set(tree, map);
  }
  return map;
}

function describe(value) {
  if (value === null) return 'null';
  if (typeof value === 'string') return `the string ${JSON.stringify(value.length > 40 ? `${value.slice(0, 40)}...` : value)}`;
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') return `${typeof value} ${String(value)}`;
  return typeof value === 'function' ? 'a function' : Array.isArray(value) ? 'an array' : typeof value;
}

function isObject(value) {
  return value !== null && typeof value === 'object';
}

function checkTree(tree) {
  if (!isObject(tree) || typeof tree.createNode !== 'function' || typeof tree.getLayout !== 'function') {
    throw new TypeError(`tree must be a LayoutTree, got ${describe(tree)}`);
  }
}

function checkText(text) {
  if (typeof text !== 'string') throw new TypeError(`text must be a string, got ${describe(text)}`);
  return text;
}

function nonNegativeLength(name, value) {
  if (typeof value !== 'number' || !Number.isFinite(value) || value < 0) {
    throw new TypeError(`options.${name} must be a finite number of at least 0, got ${describe(value)}`);
  }
  return value;
}

// The options as the paragraph keeps them: every field checked, the defaults
// filled in. `previous` holds the current ones when a paragraph is updated:
// a field left out keeps its value, and a space width given once stays when
// the measure function changes (one that was measured is measured again).
function readOptions(options, previous) {
  if (!isObject(options)) throw new TypeError(`options must be an object, got ${describe(options)}`);
  const given = { measure: options.measure, lineHeight: options.lineHeight, align: options.align, style: options.style, spaceWidth: options.spaceWidth };
  const kept = (field, initial) => (given[field] !== undefined ? given[field] : previous === null ? initial : previous[field]);
  const measure = kept('measure', undefined);
  if (typeof measure !== 'function') throw new TypeError(`options.measure must be a function (text) => width, got ${describe(measure)}`);
  const lineHeight = nonNegativeLength('lineHeight', kept('lineHeight', undefined));
  const align = kept('align', 'left');
  if (!ALIGNMENTS.includes(align)) {
    throw new TypeError(`options.align must be one of ${ALIGNMENTS.map((a) => `'${a}'`).join(', ')}, got ${describe(align)}`);
  }
  let style = kept('style', {});
  if (given.style !== undefined) {
    if (!isObject(style) || Array.isArray(style)) throw new TypeError(`options.style must be a LayoutStyle object, got ${describe(style)}`);
    style = { ...style };
  }
  const spaceWidthGiven = given.spaceWidth !== undefined || (previous !== null && previous.spaceWidthGiven);
  let spaceWidth;
  if (given.spaceWidth !== undefined) spaceWidth = nonNegativeLength('spaceWidth', given.spaceWidth);
  else if (previous !== null && (spaceWidthGiven || given.measure === undefined)) spaceWidth = previous.spaceWidth;
  else spaceWidth = measured(measure, ' ');
  return { measure, lineHeight, align, style, spaceWidth, spaceWidthGiven };
}

function measured(measure, text) {
  const width = measure(text);
  if (typeof width !== 'number' || !Number.isFinite(width) || width < 0) {
    throw new TypeError(`options.measure must return a finite width of at least 0, got ${describe(width)} for ${JSON.stringify(text.length > 40 ? `${text.slice(0, 40)}...` : text)}`);
  }
  return width;
}

// The pieces of a text: [{ text, join }], `join` true where the piece meets
// the next one without a space between them. Runs of spaces, tabs and
// segment breaks collapse to one space, and those at the start and end of
// the paragraph are removed (CSS Text 4.1.1, white-space: normal); what is
// left are the words between the spaces. A line may break after every
// collapsed space and never before one (see line-break.js), so the words are
// broken apart on their own; a word of ASCII letters and digits has no break
// opportunity inside.
const SPACE = 1;
const PLAIN = 2;
const CHAR_KIND = new Uint8Array(128);
for (const c of ' \t\n\r') CHAR_KIND[c.charCodeAt(0)] = SPACE;
for (const c of 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789') CHAR_KIND[c.charCodeAt(0)] = PLAIN;

// A piece with every field it will have, each of the kind of value it will
// hold, so that all pieces keep one shape. `node` is the paragraph's child
// that places the piece, `leafNode` the leaf inside it where that child is a
// wrapper, `separatorNode` the item after it that takes back the gap before
// the piece it joins.
class Piece {
  constructor(text, join) {
    this.text = text;
    this.join = join;
    this.width = NaN;
    this.margin = NaN;
    this.node = 0;
    this.leafNode = null;
    this.separatorNode = null;
  }
}

function piecesOf(text) {
  const out = [];
  const length = text.length;
  let i = 0;
  while (i < length) {
    const first = text.charCodeAt(i);
    if (first < 128 && CHAR_KIND[first] === SPACE) {
      i++;
      continue;
    }
    const start = i;
    let plain = true;
    for (; i < length; i++) {
      const code = text.charCodeAt(i);
      const kind = code < 128 ? CHAR_KIND[code] : 0;
      if (kind === SPACE) break;
      if (kind !== PLAIN) plain = false;
    }
    const word = text.slice(start, i);
    if (plain) {
      out.push(new Piece(word, false));
      continue;
    }
    let from = 0;
    for (const end of breakOpportunities(word)) {
      out.push(new Piece(word.slice(from, end), true));
      from = end;
    }
    out.push(new Piece(from === 0 ? word : word.slice(from), false));
  }
  return out;
}

// How a paragraph spaces its pieces: the row's column gap, whether joins are
// separator items, and the right margins of the pieces that join the next
// one and of those before a space.
//
// A left-aligned paragraph with spaces takes the space's width as the gap,
// and after a piece that joins the next one comes a separator: an empty item
// whose margins add up to twice the gap less, so that the gaps before and
// after it and its margins cancel. The flex line then breaks where CSS
// breaks: it counts every piece with its own width (the line may end at any
// piece, where CSS counts it whole), and the separator, taking the line back
// by a gap, always fits after its piece, so it never starts a line, where it
// would move the line's first piece. So that it fits after a piece wider
// than the line too, a joining piece is a wrapper no wider than the line for
// the count (see JOINED_WRAPPER). A line that ends at a separator counts a
// gap less than its pieces take, which moves no piece at the line's start.
//
// Aligned otherwise, that gap would move the line, so there a joining piece
// takes the gap back with a negative margin instead. A paragraph whose
// pieces mostly join (Chinese or Japanese with a few spaces) then has no
// gap, and a piece before a space holds it as its margin.
// DEVIATION: centred, right-aligned and justified, the flex line counts a
// piece's margin where it ends a line, so a line may run past the
// paragraph's width by less than a space where it ends at a joining piece
// (in a paragraph with the gap), or end one piece early where the space
// after its last piece does not fit (in one without), where CSS lets the
// space hang.
function spacingOf(pieces, spaceWidth, align) {
  let spaces = 0;
  let joins = 0;
  let narrow = false;
  for (let i = 0; i < pieces.length - 1; i++) {
    if (pieces[i].join) joins++;
    else {
      spaces++;
      narrow ||= pieces[i].width < spaceWidth;
    }
  }
  if (spaces === 0 || spaceWidth === 0) return { gap: 0, join: 0, space: 0, separated: false };
  if (align === 'left') return { gap: spaceWidth, join: 0, space: 0, separated: true };
  // A margin is taken out of the content (see setMargins), which a piece
  // narrower than the space does not have.
  if (joins > spaces && !narrow) return { gap: 0, join: 0, space: spaceWidth, separated: false };
  return { gap: spaceWidth, join: -spaceWidth, space: 0, separated: false };
}

// A piece with a margin has its width as its flex basis and its width less
// the margin as its content: the flex basis gives its box and its place on
// the line, the content keeps its min-content contribution (which a wrapping
// row does not limit by the flex basis) at its width, margin included.
function setMargins(pieces, spacing) {
  const last = pieces.length - 1;
  for (let i = 0; i < pieces.length; i++) pieces[i].margin = i === last ? 0 : pieces[i].join ? spacing.join : spacing.space;
}

const contentWidth = (piece) => piece.width - piece.margin;

// Centred and right-aligned pieces are wrappers that may shrink to their line,
// so that a piece wider than its line stays at the line's start, where CSS
// Text 7.1 puts an overflowing line, while its leaf keeps its own width.
// A leaf's automatic minimum width is its content width (CSS Flexbox 4.5),
// so the default style keeps a piece from shrinking.
// Every piece of a kind shares one frozen style object.
const SPACED_ROW = Object.freeze({});
const SPACED_WRAPPER = deepFreeze({ flexShrink: 1, minWidth: { value: 0, unit: 'px' }, flexDirection: 'row', flexWrap: 'wrap', alignItems: 'flex-start', alignContent: 'flex-start' });
const SPACED_LEAF = Object.freeze({ flexShrink: 0 });
// A joining piece of a paragraph with separators: a wrapper whose width for
// the flex line is at most the line's, so that the separator after it fits
// on its line even where the piece is wider; its leaf keeps its own width.
// A percentage of an indefinite width counts as none, so the piece's
// min-content and max-content contributions stay its width.
const JOINED_WRAPPER = deepFreeze({ flexShrink: 0, maxWidth: { value: 100, unit: '%' } });

function deepFreeze(style) {
  for (const value of Object.values(style)) if (isObject(value)) Object.freeze(value);
  return Object.freeze(style);
}

// The separators of a paragraph whose gap is `gap`: their style, the same
// object for all of them.
function separatorOf(gap) {
  return { gap, style: deepFreeze({ flexShrink: 0, margin: { left: -gap, right: -gap } }) };
}

function rowStyle(piece, wrapped) {
  if (piece.margin === 0) return wrapped ? SPACED_WRAPPER : SPACED_ROW;
  const row = wrapped ? SPACED_WRAPPER : { flexShrink: 0, minWidth: px(0) };
  return { ...row, flexBasis: px(piece.width), margin: { right: piece.margin } };
}

function leafStyle(piece) {
  return piece.margin === 0 ? SPACED_LEAF : { flexShrink: 0, minWidth: px(0), flexBasis: px(piece.width) };
}

function px(value) {
  return { value, unit: 'px' };
}

function paragraphStyle(options, gap) {
  const style = { ...options.style };
  for (const field of PARAGRAPH_FIELDS) delete style[field];
  return {
    ...style,
    display: options.style.display === 'none' ? 'none' : 'flex',
    flexDirection: 'row',
    flexWrap: 'wrap',
    justifyContent: JUSTIFY_CONTENT[options.align],
    alignItems: 'flex-start',
    alignContent: 'flex-start',
    columnGap: gap,
    rowGap: 0,
  };
}

// CSS Text 7.3: a justified paragraph's last line is aligned to the start.
// A zero-width item after the last piece takes that line's free space; its
// margin takes back the gap before it.
function fillerStyle(gap) {
  return { flexGrow: 1, flexShrink: 0, margin: { left: -gap } };
}

const sameJSON = (a, b) => JSON.stringify(a) === JSON.stringify(b);

/**
 * Measures every piece of `text` with `measure`. The widths of `old` (the
 * pieces measured before with the same function, or null) are reused: the
 * piece at the same place or one place off first, as an edit of a word or
 * two leaves them, else any piece of the same text.
 */
function measurePieces(text, measure, old) {
  const pieces = piecesOf(text);
  // The widths measured in this call, then those of `old` by text.
  const widths = new Map();
  let known = null;
  for (let i = 0; i < pieces.length; i++) {
    const piece = pieces[i];
    let width = old === null ? undefined : oldWidth(old, i, piece.text);
    if (width === undefined && old !== null) {
      if (known === null) known = new Map(old.map((o) => [o.text, o.width]));
      width = known.get(piece.text);
    }
    if (width === undefined) width = widths.get(piece.text);
    if (width === undefined) {
      width = measured(measure, piece.text);
      widths.set(piece.text, width);
    }
    piece.width = width;
  }
  return pieces;
}

// The width of the old piece of the same text at `i` or one place off.
function oldWidth(old, i, text) {
  if (i < old.length && old[i].text === text) return old[i].width;
  if (i > 0 && i - 1 < old.length && old[i - 1].text === text) return old[i - 1].width;
  if (i + 1 < old.length && old[i + 1].text === text) return old[i + 1].width;
  return undefined;
}

/**
 * Creates a paragraph of `text` and returns its node id: a node that can be
 * inserted into the tree like any other.
 */
function createText(tree, text, options) {
  checkTree(tree);
  checkText(text);
  const opts = readOptions(options, null);
  const pieces = measurePieces(text, opts.measure, null);
  const spacing = spacingOf(pieces, opts.spaceWidth, opts.align);
  const style = paragraphStyle(opts, spacing.gap);
  const id = styled(() => tree.createNode(style));
  const paragraph = {
    id,
    text,
    options: opts,
    style, // the paragraph node's style as last set
    spacing,
    wrapped: wrappedFor(opts.align),
    separator: spacing.separated ? separatorOf(spacing.gap) : null, // see separatorOf; null without separators
    pieces: [],
    laidLineHeight: opts.lineHeight, // the line height that the pieces' leaves have
    filler: null,
    busy: false,
  };
  paragraphs(tree).set(id, paragraph);
  applyPieces(tree, paragraph, pieces);
  return id;
}

// Runs the tree call that gives the paragraph its style: a style that the
// tree refuses is a fault of options.style.
function styled(call) {
  try {
    return call();
  } catch (error) {
    if (!(error instanceof Error) || typeof error.code !== 'string') throw error;
    throw new TypeError(`options.style is no LayoutStyle: ${error.message}`, { cause: error });
  }
}

function wrappedFor(align) {
  return align === 'center' || align === 'right';
}

function paragraphOf(tree, id, name) {
  checkTree(tree);
  const paragraph = paragraphsOf.get(tree)?.get(id);
  if (paragraph === undefined) throw new TypeError(`${name}: ${describe(id)} is no paragraph made by createText on this tree`);
  if (paragraph.busy) throw new Error(`${name}: paragraph ${id} is being changed (a call from its measure function or a getter of its options)`);
  return paragraph;
}

/**
 * Changes a paragraph's text or options in place: `changes` holds `text` and
 * any option to change. The paragraph keeps its id and place in the tree;
 * the leaves of unchanged pieces are kept, so only the changed part of the
 * paragraph is laid out again.
 */
function updateText(tree, id, changes) {
  const paragraph = paragraphOf(tree, id, 'updateText');
  if (!isObject(changes)) throw new TypeError(`changes must be an object { text?, ...options }, got ${describe(changes)}`);
  // Getters of `changes` and the measure function run before the first change
  // of the tree; while they run, the paragraph refuses to be changed.
  paragraph.busy = true;
  let text;
  let opts;
  let pieces;
  try {
    text = changes.text === undefined ? paragraph.text : checkText(changes.text);
    opts = readOptions(changes, paragraph.options);
    const sameMeasure = opts.measure === paragraph.options.measure;
    pieces = measurePieces(text, opts.measure, sameMeasure ? paragraph.pieces : null);
  } finally {
    paragraph.busy = false;
  }
  tree.getChildCount(id); // the paragraph's node must still be in the tree
  const spacing = spacingOf(pieces, opts.spaceWidth, opts.align);
  if (opts.style !== paragraph.options.style || opts.align !== paragraph.options.align || spacing.gap !== paragraph.spacing.gap) {
    const style = paragraphStyle(opts, spacing.gap);
    if (!sameJSON(style, paragraph.style)) styled(() => tree.setStyle(id, style));
    paragraph.style = style;
  }
  // Pieces of another kind of node are made anew.
  const wrapped = wrappedFor(opts.align);
  const separated = spacing.separated;
  const sameSeparators = separated ? paragraph.separator !== null && paragraph.separator.gap === spacing.gap : paragraph.separator === null;
  if (wrapped !== paragraph.wrapped || !sameSeparators) {
    removePieces(tree, paragraph, 0, paragraph.pieces.length);
    paragraph.wrapped = wrapped;
    paragraph.separator = separated ? separatorOf(spacing.gap) : null;
  }
  paragraph.text = text;
  paragraph.options = opts;
  paragraph.spacing = spacing;
  applyPieces(tree, paragraph, pieces);
}

// Brings the paragraph's nodes to `pieces`: the pieces equal at the start
// and at the end keep their nodes untouched, those between reuse the old
// nodes in order, restyled or resized only where they differ. A change of
// the line height reaches every piece.
function applyPieces(tree, paragraph, pieces) {
  const lineHeight = paragraph.options.lineHeight;
  setMargins(pieces, paragraph.spacing);
  const old = paragraph.pieces;
  const { laidLineHeight } = paragraph;
  paragraph.laidLineHeight = lineHeight;
  if (old.length === 0) {
    for (let i = 0, child = 0; i < pieces.length; i++) child = makePiece(tree, paragraph, pieces[i], lineHeight, child);
    paragraph.pieces = pieces;
    updateFiller(tree, paragraph);
    return;
  }
  // With the line height as it was, equal pieces keep their nodes as they are.
  const settled = laidLineHeight === lineHeight;
  const same = (a, b) => settled && a.text === b.text && a.margin === b.margin && a.width === b.width && a.join === b.join;
  let head = 0;
  while (head < old.length && head < pieces.length && same(old[head], pieces[head])) head++;
  let tail = 0;
  while (tail < old.length - head && tail < pieces.length - head && same(old[old.length - 1 - tail], pieces[pieces.length - 1 - tail])) tail++;
  const reused = Math.min(old.length, pieces.length) - head - tail;
  // The index among the paragraph's children of the next piece's node.
  let child = head;
  for (let i = 0; i < head; i++) {
    adopt(pieces[i], old[i]);
    if (old[i].separatorNode !== null) child++;
  }
  for (let k = 1; k <= tail; k++) adopt(pieces[pieces.length - k], old[old.length - k]);
  const { wrapped } = paragraph;
  for (let k = 0; k < reused; k++) {
    const piece = pieces[head + k];
    const before = old[head + k];
    if (paragraph.separator !== null && piece.join !== before.join) {
      // A joining piece and one that does not are nodes of other kinds.
      removeNodes(tree, before);
      child = makePiece(tree, paragraph, piece, lineHeight, child);
      continue;
    }
    adopt(piece, before);
    child += piece.separatorNode === null ? 1 : 2;
    if (piece.margin !== before.margin || (piece.margin !== 0 && piece.width !== before.width)) {
      tree.setStyle(piece.node, rowStyle(piece, wrapped));
      if (wrapped) tree.setStyle(piece.leafNode, leafStyle(piece));
    }
    if (contentWidth(piece) !== contentWidth(before) || lineHeight !== laidLineHeight) {
      tree.setTextDimensions(piece.leafNode === null ? piece.node : piece.leafNode, contentWidth(piece), lineHeight);
    }
  }
  // Old nodes beyond those reused go; new pieces beyond them are made.
  removePieces(tree, paragraph, head + reused, old.length - tail);
  for (let i = head + reused; i < pieces.length - tail; i++) child = makePiece(tree, paragraph, pieces[i], lineHeight, child);
  paragraph.pieces = pieces;
  updateFiller(tree, paragraph);
}

function adopt(piece, before) {
  piece.node = before.node;
  piece.leafNode = before.leafNode;
  piece.separatorNode = before.separatorNode;
}

// Makes the nodes of a piece and inserts them as the paragraph's children
// from index `child` on; returns the index after them.
function makePiece(tree, paragraph, piece, lineHeight, child) {
  const { id, wrapped, separator } = paragraph;
  if (separator !== null && piece.join) {
    piece.node = tree.createNode(JOINED_WRAPPER);
    piece.leafNode = tree.createNode(SPACED_LEAF);
    tree.setTextDimensions(piece.leafNode, piece.width, lineHeight);
    tree.insertChild(piece.node, piece.leafNode, 0);
    tree.insertChild(id, piece.node, child);
    piece.separatorNode = tree.createNode(separator.style);
    tree.insertChild(id, piece.separatorNode, child + 1);
    return child + 2;
  }
  piece.node = tree.createNode(rowStyle(piece, wrapped));
  if (wrapped) {
    piece.leafNode = tree.createNode(leafStyle(piece));
    tree.setTextDimensions(piece.leafNode, contentWidth(piece), lineHeight);
    tree.insertChild(piece.node, piece.leafNode, 0);
  } else {
    tree.setTextDimensions(piece.node, contentWidth(piece), lineHeight);
  }
  tree.insertChild(id, piece.node, child);
  return child + 1;
}

function removeNodes(tree, piece) {
  if (piece.leafNode !== null) tree.removeNode(piece.leafNode);
  if (piece.separatorNode !== null) tree.removeNode(piece.separatorNode);
  tree.removeNode(piece.node);
}

// Removes the nodes of the paragraph's pieces from `from` to `to` (not
// included); the caller replaces the paragraph's piece list.
function removePieces(tree, paragraph, from, to) {
  for (let i = from; i < to; i++) removeNodes(tree, paragraph.pieces[i]);
  if (from === 0 && to === paragraph.pieces.length) paragraph.pieces = [];
}

function updateFiller(tree, paragraph) {
  const wanted = paragraph.options.align === 'justify' && paragraph.pieces.length > 0;
  if (!wanted) {
    if (paragraph.filler !== null) tree.removeNode(paragraph.filler.node);
    paragraph.filler = null;
    return;
  }
  const style = fillerStyle(paragraph.spacing.gap);
  if (paragraph.filler === null) {
    paragraph.filler = { node: tree.createNode(style), style };
  } else {
    if (!sameJSON(style, paragraph.filler.style)) tree.setStyle(paragraph.filler.node, style);
    paragraph.filler.style = style;
    tree.removeChild(paragraph.id, paragraph.filler.node);
  }
  // Justified paragraphs have no separators: the filler follows the pieces.
  tree.insertChild(paragraph.id, paragraph.filler.node, paragraph.pieces.length);
}

/**
 * After a computeLayout that covered the paragraph: one entry per piece of
 * text in reading order, { text, x, y, width, height, line }, the box
 * relative to the paragraph's border box and `line` the index of its line.
 */
function textLayout(tree, id) {
  const paragraph = paragraphOf(tree, id, 'textLayout');
  const out = [];
  let line = -1;
  let previous = null;
  for (const piece of paragraph.pieces) {
    const box = tree.getLayout(piece.node);
    const leaf = piece.leafNode === null ? box : tree.getLayout(piece.leafNode);
    // A line starts lower than the one before, or, where lines are less than
    // a unit apart, to the left of where the line before ends (1 unit of
    // rounding allowed between joined pieces).
    if (previous === null || box.y !== previous.y || box.x + 1 < previous.x + previous.width) line++;
    previous = { x: box.x, y: box.y, width: leaf.width };
    out.push({ text: piece.text, x: box.x, y: box.y, width: leaf.width, height: leaf.height, line });
  }
  return out;
}

/**
 * Removes a paragraph: its node (taken out of its parent) and every node of
 * its pieces. Its id is then unknown to the tree.
 */
function removeText(tree, id) {
  const paragraph = paragraphOf(tree, id, 'removeText');
  tree.getChildCount(id);
  removePieces(tree, paragraph, 0, paragraph.pieces.length);
  if (paragraph.filler !== null) tree.removeNode(paragraph.filler.node);
  paragraph.filler = null;
  tree.removeNode(id);
  paragraphsOf.get(tree).delete(id);
}

// The right margins that a text's pieces get, for the tests that tell the
// known difference of the margins from faults.
function marginsOf(text, widthOf, spaceWidth, align) {
  const pieces = piecesOf(text);
  for (const piece of pieces) piece.width = widthOf(piece.text);
  setMargins(pieces, spacingOf(pieces, spaceWidth, align));
  return pieces.map((piece) => piece.margin);
}

module.exports = { createText, updateText, textLayout, removeText, piecesOf, marginsOf };
