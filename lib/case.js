'use strict';
// One layout case in the format of the conformance fixtures:
//   { "available": { "width": W, "height": H | null },
//     "root": { "style": {...}, "text": [w, h], "children": [NODE, ...] } }
// A node whose "text" is a string is a paragraph laid out by createText, with
// the case's "font" (lib/case-font.js) and its own "align".
// A node may carry a "name" (its label in the viewer). Other fields ("tags",
// "browser", "expected", ...) are allowed and ignored. This module checks the
// structure and the type of every style value, naming the JSON path of any
// value that is wrong, and builds the case into a LayoutTree.

const { parseJson } = require('./json-error.js');
const { resolveFont } = require('./case-font.js');

const ALIGNMENTS = ['left', 'center', 'right', 'justify'];

class CaseError extends Error {
  constructor(message, path, code) {
    super(path ? `${path}: ${message}` : message);
    this.name = 'CaseError';
    this.path = path ?? null;
    if (code !== undefined) this.code = code;
  }
}

function kindOf(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  if (typeof value === 'object') return 'an object';
  if (typeof value === 'string') return `a string (${JSON.stringify(value.length > 20 ? `${value.slice(0, 20)}...` : value)})`;
  return `${typeof value === 'number' ? 'a number' : `a ${typeof value}`} (${String(value)})`;
}

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// Parses the text of a case, or of a fixture group ({ "cases": [...] }) from
// which `caseName` picks one, and returns { testCase, warnings }; a malformed
// text gives a CaseError that names where the JSON goes wrong, in one line.
// With `widthGiven` (the caller lays out in a width of its own) a case may
// leave out "available".
function parseCase(text, source = 'input', caseName = null, { widthGiven = false } = {}) {
  const body = text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  const { value, error } = parseJson(body);
  if (error) {
    const where = error.line === null ? source : `${source}:${error.line}:${error.column}`;
    const offset = error.offset === null ? '' : ` (offset ${error.offset})`;
    throw new CaseError(`${where}: malformed JSON: ${error.message}${offset}${error.near ? `, near ${JSON.stringify(error.near)}` : ''}`);
  }
  return inSource(source, () => {
    const testCase = isPlainObject(value) && Array.isArray(value.cases) ? pickCase(value.cases, caseName) : value;
    if (caseName !== null && testCase === value) throw new CaseError('--case picks a case from a fixture group file, but this input is a single case');
    const warnings = checkCase(testCase, { widthGiven });
    return { testCase, warnings };
  });
}

// Runs `action`; a CaseError it throws gets the name of the input in front.
function inSource(source, action) {
  if (source === null) return action();
  try {
    return action();
  } catch (error) {
    if (!(error instanceof CaseError)) throw error;
    const sourced = new CaseError(`${source}: ${error.message}`);
    sourced.path = error.path;
    if (error.code !== undefined) sourced.code = error.code;
    throw sourced;
  }
}

function pickCase(cases, caseName) {
  const names = cases.map((c) => (isPlainObject(c) && typeof c.name === 'string' ? c.name : null));
  if (caseName === null) {
    if (cases.length === 1) return cases[0];
    throw new CaseError(`this fixture group holds ${cases.length} cases; pick one with --case NAME: ${caseList(names)}`);
  }
  const index = names.indexOf(caseName);
  if (index < 0) throw new CaseError(`no case named ${JSON.stringify(caseName)} in this fixture group; its cases: ${caseList(names)}`);
  return cases[index];
}

// The names of a group's cases for a one-line message: the first
// MAX_LISTED, then how many more there are.
const MAX_LISTED = 40;
function caseList(names) {
  const named = names.filter((name) => name !== null);
  if (named.length === 0) return 'none has a name';
  const listed = named.slice(0, MAX_LISTED).map((name) => JSON.stringify(name.length > 60 ? `${name.slice(0, 60)}...` : name));
  return `${listed.join(', ')}${named.length > MAX_LISTED ? ` and ${named.length - MAX_LISTED} more` : ''}`;
}

// The path of a node, "root.children[2].children[0]", made from the chain of
// { parent, index } links only when asked for: a deep tree must not hold a
// path string per node (their lengths add up to the square of the depth).
function pathOf(entry) {
  const steps = [];
  for (let at = entry; at.parent !== null; at = at.parent) steps.push(`children[${at.index}]`);
  steps.push('root');
  return steps.reverse().join('.');
}

// For each keyword field, the texts it recognises and what any other text
// gives (the keyword that names the fallback), from the addon's keyword table.
const KEYWORD_TABLE = require('../src/style/keywords.json').fields;
const KEYWORDS = Object.fromEntries(
  Object.entries(KEYWORD_TABLE)
    .filter(([field]) => field !== 'unit') // a unit is an open text: any other is a fixed length
    .map(([field, { keywords, fallback }]) => [
      field,
      { words: Object.keys(keywords), fallback: Object.keys(keywords).find((word) => keywords[word] === fallback) },
    ]),
);
// Every field of a LayoutStyle with its kind, from the addon's field table.
const STYLE_FIELDS = new Map(
  require('../src/style/style_fields.json').fields.map(({ name, kind }) => [name, kind === 'text' ? 'keyword' : kind]),
);
const EDGE_SIDES = new Set(['top', 'right', 'bottom', 'left']);
const DIMENSION_FIELDS = new Set(['value', 'unit']);
// The units layout tells apart; any other text is read as a length in px.
const LENGTH_UNITS = new Set(['px', '%', 'auto']);

const got = (value) => (value === undefined ? 'nothing' : kindOf(value));

// Checks one node's style: a value of the wrong type is an error at its JSON
// path; an unknown field, or a text that is no keyword of its field, is a
// warning (layout ignores the field, or reads the text as the fallback).
function checkStyle(style, at, warn) {
  for (const field of Object.keys(style)) {
    const value = style[field];
    const where = `${at}.${field}`;
    const kind = STYLE_FIELDS.get(field);
    if (kind === undefined) {
      warn(where, 'unknown style field, ignored by layout');
    } else if (kind === 'keyword') {
      if (typeof value !== 'string') throw new CaseError(`expected a string, got ${got(value)}`, where);
      const { words, fallback } = KEYWORDS[field];
      if (!words.includes(value)) warn(where, `${JSON.stringify(value.length > 40 ? `${value.slice(0, 40)}...` : value)} is no keyword of ${field}; layout reads it as ${fallback}`);
    } else if (kind === 'number') {
      if (typeof value !== 'number') throw new CaseError(`expected a number, got ${got(value)}`, where);
    } else if (kind === 'dimension') {
      if (!isPlainObject(value)) throw new CaseError(`expected a length { "value": number, "unit": "px" | "%" | "auto" }, got ${got(value)}`, where);
      if (typeof value.value !== 'number') throw new CaseError(`expected a number, got ${got(value.value)}`, `${where}.value`);
      if (typeof value.unit !== 'string') throw new CaseError(`expected a string ("px", "%", "auto", ...), got ${got(value.unit)}`, `${where}.unit`);
      if (!LENGTH_UNITS.has(value.unit)) warn(`${where}.unit`, `${JSON.stringify(value.unit.length > 20 ? `${value.unit.slice(0, 20)}...` : value.unit)} is no unit of layout ("px", "%", "auto"); layout reads ${value.value} as px`);
      for (const key of Object.keys(value)) if (!DIMENSION_FIELDS.has(key)) warn(`${where}.${key}`, 'unknown field of a length, ignored by layout');
    } else {
      if (!isPlainObject(value)) throw new CaseError(`expected an object { "top", "right", "bottom", "left" } of numbers, got ${got(value)}`, where);
      for (const side of Object.keys(value)) {
        if (!EDGE_SIDES.has(side)) warn(`${where}.${side}`, 'unknown side, ignored by layout');
        else if (typeof value[side] !== 'number') throw new CaseError(`expected a number, got ${got(value[side])}`, `${where}.${side}`);
      }
    }
  }
}

// Checks the shape of a parsed case and the types of its style values, and
// returns the warnings: [{ path, message }], in document order. With
// `widthGiven`, "available" and its width may be left out.
function checkCase(value, { widthGiven = false } = {}) {
  const warnings = [];
  const warn = (path, message) => warnings.push({ path, message });
  if (!isPlainObject(value)) throw new CaseError(`a case must be an object, got ${kindOf(value)}`, 'case');
  const available = value.available === undefined && widthGiven ? {} : value.available;
  const hint = widthGiven ? '' : ' (or give --width)';
  if (!isPlainObject(available)) throw new CaseError(`expected an object { "width": W, "height": H | null }, got ${available === undefined ? `nothing${hint}` : kindOf(available)}`, 'available');
  if (typeof available.width !== 'number' && !(available.width === undefined && widthGiven)) {
    throw new CaseError(`expected a number, got ${available.width === undefined ? `nothing${hint}` : kindOf(available.width)}`, 'available.width');
  }
  if (available.height !== undefined && available.height !== null && typeof available.height !== 'number') {
    throw new CaseError(`expected a number or null, got ${kindOf(available.height)}`, 'available.height');
  }
  if (value.root === undefined) throw new CaseError('missing: every case has a root node', 'root');

  const stack = [{ node: value.root, parent: null, index: 0 }];
  while (stack.length > 0) {
    const entry = stack.pop();
    const { node } = entry;
    const at = (suffix = '') => `${pathOf(entry)}${suffix}`;
    if (!isPlainObject(node)) throw new CaseError(`a node must be an object, got ${kindOf(node)}`, at());
    if (node.style !== undefined && !isPlainObject(node.style)) {
      throw new CaseError(`expected a style object, got ${kindOf(node.style)}`, at('.style'));
    }
    if (node.style !== undefined) checkStyle(node.style, at('.style'), warn);
    if (node.name !== undefined && typeof node.name !== 'string') throw new CaseError(`expected a string, got ${kindOf(node.name)}`, at('.name'));
    if (typeof node.text === 'string') {
      checkParagraph(value, node, at);
    } else if (node.text !== undefined) {
      const { text } = node;
      if (!Array.isArray(text) || text.length !== 2 || typeof text[0] !== 'number' || typeof text[1] !== 'number') {
        throw new CaseError(`expected [width, height], two numbers, got ${Array.isArray(text) ? JSON.stringify(text) : kindOf(text)}`, at('.text'));
      }
    }
    if (node.children !== undefined) {
      if (!Array.isArray(node.children)) throw new CaseError(`expected an array of nodes, got ${kindOf(node.children)}`, at('.children'));
      for (let i = node.children.length - 1; i >= 0; i--) stack.push({ node: node.children[i], parent: entry, index: i });
    }
  }
  return warnings;
}

// A paragraph node: a font for the case, an alignment, no children.
function checkParagraph(testCase, node, at) {
  if (testCase.font === undefined) throw new CaseError('missing: a case with paragraphs ("text" a string) needs a font { "advance", "lineHeight" } or { "family", "size", "lineHeight" }', 'font');
  const font = resolveFont(testCase.font);
  if (font.error) throw new CaseError(`${font.error}, got ${got(font.value)}`, font.path);
  if (node.align !== undefined && !ALIGNMENTS.includes(node.align)) throw new CaseError(`expected one of ${ALIGNMENTS.map((a) => JSON.stringify(a)).join(', ')}, got ${kindOf(node.align)}`, at('.align'));
  if ((node.children ?? []).length > 0) throw new CaseError('a paragraph ("text" a string) has no children', at('.children'));
}

// Runs one call of the LayoutTree, turning the addon's error into a CaseError
// on the node's path that keeps the addon's message and code.
function attempt(where, action) {
  try {
    return action();
  } catch (error) {
    if (error instanceof Error && typeof error.code === 'string') throw new CaseError(`${error.message} (code ${error.code})`, where(), error.code);
    throw error;
  }
}

function createParagraph(tree, node, font) {
  const { createText } = require('./text.js');
  const { advance, lineHeight } = resolveFont(font);
  const measure = (text) => [...text].length * advance;
  return createText(tree, node.text, { measure, lineHeight, spaceWidth: advance, align: node.align ?? 'left', style: node.style ?? {} });
}

/**
 * Builds a checked case into `tree` and lays it out. Returns the root id and,
 * in depth-first pre-order (root first, as the fixtures list their expected
 * boxes), one record per node: { id, depth, index, parent, children, name,
 * style }, and `paragraph` true for a paragraph (textLayout gives its words) with `parent` the parent's record (null for the root), `index` the
 * position among its siblings, `children` the child ids and `name` and
 * `style` the node's own (`name` undefined when it has none); pathOf(record)
 * names it. An error names `source` (the input's name) when it is given.
 */
function layoutCase(tree, testCase, source = null) {
  return inSource(source, () => buildCase(tree, testCase));
}

function buildCase(tree, testCase) {
  const nodes = [];
  const stack = [{ node: testCase.root, depth: 0, index: 0, parent: null }];
  while (stack.length > 0) {
    const { node, depth, index, parent } = stack.pop();
    const record = { id: null, depth, index, parent, children: [], name: node.name, style: node.style, paragraph: false };
    if (typeof node.text === 'string') {
      record.paragraph = true;
      record.id = attempt(() => `${pathOf(record)}.style`, () => createParagraph(tree, node, testCase.font));
    } else {
      record.id = attempt(() => `${pathOf(record)}.style`, () => tree.createNode(node.style ?? {}));
    }
    if (node.text !== undefined && !record.paragraph) attempt(() => `${pathOf(record)}.text`, () => tree.setTextDimensions(record.id, node.text[0], node.text[1]));
    nodes.push(record);
    if (parent) {
      attempt(() => pathOf(record), () => tree.insertChild(parent.id, record.id, parent.children.length));
      parent.children.push(record.id);
    }
    const kids = node.children ?? [];
    for (let i = kids.length - 1; i >= 0; i--) stack.push({ node: kids[i], depth: depth + 1, index: i, parent: record });
  }
  const rootId = nodes[0].id;
  const { width, height } = testCase.available;
  attempt(() => 'available', () => tree.computeLayout(rootId, width, height ?? undefined));
  return { rootId, nodes };
}

module.exports = { CaseError, KEYWORDS, STYLE_FIELDS, parseCase, checkCase, layoutCase, pathOf };
