'use strict';
// One layout case in the format of the conformance fixtures:
//   { "available": { "width": W, "height": H | null },
//     "root": { "style": {...}, "text": [w, h], "children": [NODE, ...] } }
// Other fields ("name", "tags", "browser", "expected", ...) are allowed and
// ignored. This module checks the structure, naming the path of any node that
// is wrong, and builds the case into a LayoutTree.

const { parseJson } = require('./json-error.js');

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
// which `caseName` picks one; a malformed text gives a CaseError that names
// where the JSON goes wrong.
function parseCase(text, source = 'input', caseName = null) {
  const body = text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  const { value, error } = parseJson(body);
  if (error) {
    const where = error.line === null ? source : `${source}:${error.line}:${error.column}`;
    const offset = error.offset === null ? '' : ` (offset ${error.offset})`;
    throw new CaseError(`${where}: malformed JSON: ${error.message}${offset}${error.excerpt ? `\n${error.excerpt}` : ''}`);
  }
  const testCase = isPlainObject(value) && Array.isArray(value.cases) ? pickCase(value.cases, caseName) : value;
  if (caseName !== null && testCase === value) throw new CaseError('--case picks a case from a fixture group file, but this input is a single case');
  checkCase(testCase);
  return testCase;
}

function pickCase(cases, caseName) {
  const names = cases.map((c) => (isPlainObject(c) && typeof c.name === 'string' ? c.name : null));
  if (caseName === null) {
    if (cases.length === 1) return cases[0];
    throw new CaseError(`this fixture group holds ${cases.length} cases; pick one with --case NAME (${names.filter(Boolean).slice(0, 8).join(', ')}${cases.length > 8 ? ', ...' : ''})`);
  }
  const index = names.indexOf(caseName);
  if (index < 0) throw new CaseError(`no case named ${JSON.stringify(caseName)} in this fixture group`);
  return cases[index];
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

// Checks the shape of a parsed case. Node styles are checked only for being
// objects: their fields are for the addon to judge when the node is created.
function checkCase(value) {
  if (!isPlainObject(value)) throw new CaseError(`a case must be an object, got ${kindOf(value)}`, 'case');
  const { available } = value;
  if (!isPlainObject(available)) throw new CaseError(`expected an object { "width": W, "height": H | null }, got ${available === undefined ? 'nothing' : kindOf(available)}`, 'available');
  if (typeof available.width !== 'number') throw new CaseError(`expected a number, got ${available.width === undefined ? 'nothing' : kindOf(available.width)}`, 'available.width');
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
    if (node.text !== undefined) {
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

/**
 * Builds a checked case into `tree` and lays it out. Returns the root id and,
 * in depth-first pre-order (root first, as the fixtures list their expected
 * boxes), one record per node: { id, depth, index, parent, children } with
 * `parent` the parent's record (null for the root), `index` the position among
 * its siblings and `children` the child ids; pathOf(record) names it.
 */
function layoutCase(tree, testCase) {
  const nodes = [];
  const stack = [{ node: testCase.root, depth: 0, index: 0, parent: null }];
  while (stack.length > 0) {
    const { node, depth, index, parent } = stack.pop();
    const record = { id: null, depth, index, parent, children: [] };
    record.id = attempt(() => `${pathOf(record)}.style`, () => tree.createNode(node.style ?? {}));
    if (node.text !== undefined) attempt(() => `${pathOf(record)}.text`, () => tree.setTextDimensions(record.id, node.text[0], node.text[1]));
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

module.exports = { CaseError, parseCase, checkCase, layoutCase, pathOf };
