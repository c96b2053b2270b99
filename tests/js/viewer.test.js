'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { LayoutTree } = require('../..');
const { layoutCase, pathOf } = require('../../lib/case.js');
const { parseXml, boxRects } = require('./svg-helpers.js');

const BIN = path.join(__dirname, '..', '..', 'bin', 'pavona-layout.js');

function run(args, input) {
  const result = spawnSync(process.execPath, [BIN, ...args], { input: input ?? '', encoding: 'utf8' });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

const CASE = {
  name: 'viewer sample',
  tags: ['flex'],
  available: { width: 240, height: null },
  root: {
    style: { padding: { top: 4, right: 4, bottom: 4, left: 4 }, border: { top: 1, right: 1, bottom: 1, left: 1 }, columnGap: 6 },
    children: [
      { style: { flexGrow: 1 }, text: [50, 12] },
      { style: { flexDirection: 'column' }, children: [{ text: [30, 10] }, { text: [20, 10] }] },
      { style: { display: 'none' }, text: [10, 10] },
    ],
  },
};
const FIELDS = ['x', 'y', 'width', 'height', 'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft', 'borderTop', 'borderRight', 'borderBottom', 'borderLeft'];

// What the viewer must report: the same case built directly on the API.
function expectedBoxes(testCase) {
  const tree = new LayoutTree();
  const { nodes } = layoutCase(tree, testCase);
  return nodes.map((node) => {
    const layout = tree.getLayout(node.id);
    return { id: node.id, path: pathOf(node), ...Object.fromEntries(FIELDS.map((f) => [f, layout[f]])) };
  });
}

function tempFile(name, contents) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-viewer-'));
  const file = path.join(dir, name);
  if (contents !== undefined) fs.writeFileSync(file, contents);
  return file;
}

test('--json reports every node, root first, as the API computes it (file and stdin)', () => {
  const file = tempFile('case.json', JSON.stringify(CASE, null, 2));
  const fromFile = run([file, '--json']);
  assert.equal(fromFile.status, 0, fromFile.stderr);
  assert.deepEqual(JSON.parse(fromFile.stdout), expectedBoxes(CASE));
  for (const args of [['--json'], ['-', '--json']]) {
    const fromStdin = run(args, JSON.stringify(CASE));
    assert.equal(fromStdin.status, 0, fromStdin.stderr);
    assert.equal(fromStdin.stdout, fromFile.stdout);
  }
});

test('the table shows one indented row per node with its box', () => {
  const { status, stdout, stderr } = run([], JSON.stringify(CASE));
  assert.equal(status, 0, stderr);
  const lines = stdout.trimEnd().split('\n');
  assert.match(lines[0], /^id\s+node\s+x\s+y\s+width\s+height\s+padding t r b l\s+border t r b l$/);
  const expected = expectedBoxes(CASE);
  assert.equal(lines.length, expected.length + 1);
  expected.forEach((box, i) => {
    const row = lines[i + 1];
    const depth = box.path.split('.').length - 1;
    const name = depth === 0 ? 'root' : box.path.slice(box.path.lastIndexOf('.') + 1);
    assert.match(row, new RegExp(`^\\s*${box.id}  ${'  '.repeat(depth)}${name.replace(/[[\]]/g, '\\$&')} `), `row ${i}: ${row}`);
    assert.deepEqual(row.trim().split(/\s+/), [String(box.id), name, ...FIELDS.map((f) => String(box[f]))]);
  });
});

test('--svg writes a picture with a rect per visible node', () => {
  const out = tempFile('out.svg');
  const { status, stdout, stderr } = run(['--svg', out], JSON.stringify(CASE));
  assert.equal(status, 0, stderr);
  assert.equal(stdout, '');
  assert.match(stderr, /wrote .*out\.svg/);
  const rects = boxRects(parseXml(fs.readFileSync(out, 'utf8')));
  const visible = expectedBoxes(CASE).filter((b) => b.width > 0 && b.height > 0);
  assert.deepEqual([...rects.keys()].sort(), visible.map((b) => b.id).sort());
  const toStdout = run(['--svg=-'], JSON.stringify(CASE));
  assert.equal(toStdout.status, 0, toStdout.stderr);
  assert.equal(toStdout.stdout, fs.readFileSync(out, 'utf8'));
});

test('--help documents the input and the options', () => {
  const { status, stdout } = run(['--help']);
  assert.equal(status, 0);
  for (const word of ['Usage: pavona-layout', '--json', '--svg', '"available"', '"children"', 'standard input', 'Exit status']) assert.ok(stdout.includes(word), word);
});

// Bad input: exit code 1, nothing on stdout, one clear message on stderr.
const BAD_INPUTS = [
  { what: 'malformed JSON, with line, column and offset', input: '{\n  "available": { "width": 100 },\n  "root": { "style": { }, }\n}', message: /^pavona-layout: <stdin>:3:27: malformed JSON: unexpected '}' where a property name in double quotes belongs \(offset 61\)\n  .*\n\s+\^$/ },
  { what: 'truncated JSON', input: '{"available": {"width": 1', message: /<stdin>:1:26: malformed JSON: unexpected end of input/ },
  { what: 'empty input', input: '', message: /malformed JSON: unexpected end of input/ },
  { what: 'a case that is not an object', input: '[]', message: /case: a case must be an object, got an array/ },
  { what: 'missing available', input: '{"root": {}}', message: /available: expected an object .* got nothing/ },
  { what: 'a width that is a string', input: '{"available": {"width": "100"}, "root": {}}', message: /available.width: expected a number, got a string \("100"\)/ },
  { what: 'a bad height', input: '{"available": {"width": 1, "height": true}, "root": {}}', message: /available.height: expected a number or null, got a boolean \(true\)/ },
  { what: 'no root', input: '{"available": {"width": 1}}', message: /root: missing/ },
  { what: 'a style that is not an object', input: JSON.stringify({ available: { width: 100 }, root: { children: [{}, {}, { style: 'flex' }] } }), message: /^pavona-layout: root.children\[2\].style: expected a style object, got a string \("flex"\)$/ },
  { what: 'children that are not an array', input: JSON.stringify({ available: { width: 100 }, root: { children: [{ children: {} }] } }), message: /root.children\[0\].children: expected an array of nodes, got an object/ },
  { what: 'a child that is not a node', input: JSON.stringify({ available: { width: 100 }, root: { children: [{}, [1]] } }), message: /root.children\[1\]: a node must be an object, got an array/ },
  { what: 'bad text', input: JSON.stringify({ available: { width: 100 }, root: { text: [1, '2'] } }), message: /root.text: expected \[width, height\], two numbers, got \[1,"2"\]/ },
  { what: 'a style the addon refuses, with its message and code', input: JSON.stringify({ available: { width: 100 }, root: { children: [{ style: { display: 5 } }] } }), message: /^pavona-layout: root.children\[0\].style: Failed to convert JavaScript value `Number 5 ` into native type `std::string` on LayoutStyle.display \(code StringExpected\)$/ },
  { what: 'a nested style error', input: JSON.stringify({ available: { width: 100 }, root: { style: { margin: { top: '1' } } } }), message: /root.style: .* on Edges.top on LayoutStyle.margin \(code NumberExpected\)/ },
];

for (const { what, input, message } of BAD_INPUTS) {
  test(`bad input fails with exit code 1: ${what}`, () => {
    const { status, stdout, stderr } = run([], input);
    assert.equal(status, 1);
    assert.equal(stdout, '');
    assert.match(stderr.trimEnd(), message);
  });
}

test('bad command lines fail with exit code 1', () => {
  const missing = path.join(os.tmpdir(), 'pavona-no-such-case.json');
  for (const [args, message] of [
    [['--frobnicate'], /unknown option --frobnicate\nRun pavona-layout --help/],
    [['--svg'], /--svg needs a file name/],
    [['--json', '--svg', 'x.svg'], /cannot be combined/],
    [['a.json', 'b.json'], /only one input file/],
    [['--scale', '0'], /--scale needs a number above 0/],
    [[missing], /cannot read .*pavona-no-such-case.json: no such file/],
  ]) {
    const { status, stderr } = run(args, '{}');
    assert.equal(status, 1, args.join(' '));
    assert.match(stderr, message);
  }
});

test('--case picks one case out of a fixture group file', () => {
  const other = { ...CASE, name: 'other', available: { width: 100, height: 50 } };
  const file = tempFile('group.json', JSON.stringify({ group: 'sample', cases: [CASE, other] }));
  const picked = run([file, '--case', 'other', '--json']);
  assert.equal(picked.status, 0, picked.stderr);
  assert.deepEqual(JSON.parse(picked.stdout), expectedBoxes(other));
  for (const [args, message] of [
    [[file], /this fixture group holds 2 cases; pick one with --case NAME \(viewer sample, other\)/],
    [[file, '--case', 'none'], /no case named "none" in this fixture group/],
    [[tempFile('one.json', JSON.stringify(CASE)), '--case', 'x'], /this input is a single case/],
  ]) {
    const { status, stderr } = run(args);
    assert.equal(status, 1);
    assert.match(stderr, message);
  }
});

test('deep cases are checked without recursion and name the deep node', () => {
  const depth = 20000;
  const deep = (leaf) => `{"available":{"width":100},"root":${'{"children":['.repeat(depth)}${leaf}${']}'.repeat(depth)}}`;
  const path = `root${'.children[0]'.repeat(depth)}`;
  const structure = run([], deep('{"style":[]}'));
  assert.equal(structure.status, 1);
  assert.equal(structure.stderr, `pavona-layout: ${path}.style: expected a style object, got an array\n`);
  const style = run([], deep('{"style":{"flexGrow":"1"}}'));
  assert.equal(style.status, 1);
  assert.ok(style.stderr.startsWith(`pavona-layout: ${path}.style: Failed to convert napi value String into native type \`double\` on LayoutStyle.flexGrow`), style.stderr.slice(-200));
});
