'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { LayoutTree } = require('../..');
const { nativeOnly } = require('./helpers.js');
const { layoutCase, pathOf } = require('../../lib/case.js');
const { parseXml, boxRects } = require('./svg-helpers.js');

const ROOT = path.join(__dirname, '..', '..');
const BIN = path.join(ROOT, 'bin', 'pavona-layout.js');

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

test('--help documents the input, the outputs and the exit codes; its example case fills its width', () => {
  const { status, stdout } = run(['--help']);
  assert.equal(status, 0);
  const example = JSON.parse(/^  \{\n[\s\S]*?^  \}$/m.exec(stdout)[0]);
  const laidOut = run(['--json'], JSON.stringify(example));
  assert.equal(laidOut.status, 0, laidOut.stderr);
  assert.equal(JSON.parse(laidOut.stdout)[0].width, example.available.width, 'the root fills the available width, so its flexGrow child can grow');
  for (const word of ['Usage: pavona-layout', '--json', '--svg', '--html', '--compare', '--width', '--height', '"available"', '"children"', '"name"', 'standard input', 'playwright-core', 'Exit status']) assert.ok(stdout.includes(word), word);
});

// Bad input: exit code 2, nothing on stdout, one line on stderr naming the
// input and the JSON path.
const BAD_INPUTS = [
  { what: 'malformed JSON, with line, column, offset and the text near it', input: '{\n  "available": { "width": 100 },\n  "root": { "style": { }, }\n}', message: /^pavona-layout: <stdin>:3:27: malformed JSON: unexpected '}' where a property name in double quotes belongs \(offset 61\), near "\\"root\\": \{ \\"style\\": \{ \}, \}"$/ },
  { what: 'truncated JSON', input: '{"available": {"width": 1', message: /<stdin>:1:26: malformed JSON: unexpected end of input/ },
  { what: 'empty input', input: '', message: /malformed JSON: unexpected end of input/ },
  { what: 'a case that is not an object', input: '[]', message: /<stdin>: case: a case must be an object, got an array/ },
  { what: 'missing available', input: '{"root": {}}', message: /available: expected an object .* got nothing/ },
  { what: 'a width that is a string', input: '{"available": {"width": "100"}, "root": {}}', message: /available.width: expected a number, got a string \("100"\)/ },
  { what: 'a bad height', input: '{"available": {"width": 1, "height": true}, "root": {}}', message: /available.height: expected a number or null, got a boolean \(true\)/ },
  { what: 'no root', input: '{"available": {"width": 1}}', message: /root: missing/ },
  { what: 'a style that is not an object', input: JSON.stringify({ available: { width: 100 }, root: { children: [{}, {}, { style: 'flex' }] } }), message: /^pavona-layout: <stdin>: root.children\[2\].style: expected a style object, got a string \("flex"\)$/ },
  { what: 'children that are not an array', input: JSON.stringify({ available: { width: 100 }, root: { children: [{ children: {} }] } }), message: /root.children\[0\].children: expected an array of nodes, got an object/ },
  { what: 'a child that is not a node', input: JSON.stringify({ available: { width: 100 }, root: { children: [{}, [1]] } }), message: /root.children\[1\]: a node must be an object, got an array/ },
  { what: 'bad text', input: JSON.stringify({ available: { width: 100 }, root: { text: [1, '2'] } }), message: /root.text: expected \[width, height\], two numbers, got \[1,"2"\]/ },
  { what: 'a name that is not a string', input: JSON.stringify({ available: { width: 100 }, root: { name: 7 } }), message: /^pavona-layout: <stdin>: root.name: expected a string, got a number \(7\)$/ },
  { what: 'a keyword that is not a string', input: JSON.stringify({ available: { width: 100 }, root: { children: [{ style: { display: 5 } }] } }), message: /^pavona-layout: <stdin>: root.children\[0\].style.display: expected a string, got a number \(5\)$/ },
  { what: 'a null style value', input: JSON.stringify({ available: { width: 100 }, root: { style: { flexGrow: null } } }), message: /^pavona-layout: <stdin>: root.style.flexGrow: expected a number, got null$/ },
  { what: 'a side of an edge that is not a number', input: JSON.stringify({ available: { width: 100 }, root: { style: { margin: { top: '1' } } } }), message: /^pavona-layout: <stdin>: root.style.margin.top: expected a number, got a string \("1"\)$/ },
  { what: 'edges given as one number', input: JSON.stringify({ available: { width: 100 }, root: { style: { padding: 4 } } }), message: /root.style.padding: expected an object \{ "top", "right", "bottom", "left" \} of numbers, got a number \(4\)$/ },
  { what: 'a length given as a number', input: JSON.stringify({ available: { width: 100 }, root: { style: { width: 100 } } }), message: /root.style.width: expected a length \{ "value": number, "unit": "px" \| "%" \| "auto" \}, got a number \(100\)$/ },
  { what: 'a length without its unit', input: JSON.stringify({ available: { width: 100 }, root: { style: { flexBasis: { value: 1 } } } }), message: /root.style.flexBasis.unit: expected a string \("px", "%", "auto", ...\), got nothing$/ },
];

for (const { what, input, message } of BAD_INPUTS) {
  test(`bad input fails with exit code 2 and one line: ${what}`, () => {
    const { status, stdout, stderr } = run([], input);
    assert.equal(status, 2);
    assert.equal(stdout, '');
    assert.equal(stderr.split('\n').length, 2, stderr);
    assert.match(stderr.trimEnd(), message);
  });
}

test('a bad value in a file names the file and the JSON path', () => {
  const file = tempFile('bad.json', JSON.stringify({ available: { width: 100 }, root: { children: [{}, { style: { alignItems: ['center'] } }] } }));
  const { status, stderr } = run([file, '--json']);
  assert.equal(status, 2);
  assert.equal(stderr, `pavona-layout: ${file}: root.children[1].style.alignItems: expected a string, got an array\n`);
});

test('unknown style fields and keywords are warned about, one line each, and the layout goes on', () => {
  const testCase = {
    available: { width: 200, height: null },
    root: { style: { flexGrown: 1, alignItems: 'centre' }, children: [{ style: { margin: { horizontal: 3 }, width: { value: 5, unit: 'px', min: 1 }, height: { value: 2, unit: 'em' } }, text: [10, 10] }] },
  };
  const { status, stdout, stderr } = run(['--json'], JSON.stringify(testCase));
  assert.equal(status, 0, stderr);
  assert.deepEqual(JSON.parse(stdout), expectedBoxes(testCase));
  assert.deepEqual(stderr.trimEnd().split('\n'), [
    'pavona-layout: warning: <stdin>: root.style.flexGrown: unknown style field, ignored by layout',
    'pavona-layout: warning: <stdin>: root.style.alignItems: "centre" is no keyword of alignItems; layout reads it as stretch',
    'pavona-layout: warning: <stdin>: root.children[0].style.margin.horizontal: unknown side, ignored by layout',
    'pavona-layout: warning: <stdin>: root.children[0].style.width.min: unknown field of a length, ignored by layout',
    'pavona-layout: warning: <stdin>: root.children[0].style.height.unit: "em" is no unit of layout ("px", "%", "auto"); layout reads 2 as px',
  ]);
  // Control characters from the input cannot break the one line.
  const control = run([], JSON.stringify({ available: { width: 10 }, root: { name: 'a\nb', style: { 'x\u001b[2Jy': 1 } } }));
  assert.equal(control.stderr, 'pavona-layout: warning: <stdin>: root.style.x\ufffd[2Jy: unknown style field, ignored by layout\n');
  assert.match(control.stdout, /\n\s*0  root a\ufffdb  /);
  // Many warnings are cut short.
  const many = { available: { width: 10 }, root: { children: Array.from({ length: 30 }, () => ({ style: { colour: 'red' } })) } };
  const cut = run([], JSON.stringify(many));
  assert.equal(cut.status, 0);
  const lines = cut.stderr.trimEnd().split('\n');
  assert.equal(lines.length, 21);
  assert.equal(lines[20], 'pavona-layout: warning: <stdin>: 10 more warnings');
});

test('--width and --height override the available size; node names label the rows', () => {
  const named = { ...CASE, root: { ...CASE.root, name: 'row', children: [{ ...CASE.root.children[0], name: 'grow' }, ...CASE.root.children.slice(1)] } };
  for (const [args, available] of [
    [['--width', '120'], { width: 120, height: null }],
    [['--width=90', '--height', '40'], { width: 90, height: 40 }],
    [['--height', 'none'], { width: 240, height: null }],
  ]) {
    const { status, stdout, stderr } = run(['--json', ...args], JSON.stringify({ ...named, available: { width: 240, height: 77 } }));
    assert.equal(status, 0, stderr);
    const expected = expectedBoxes({ ...named, available });
    expected[0].name = 'row';
    expected[1].name = 'grow';
    assert.deepEqual(JSON.parse(stdout), expected, args.join(' '));
  }
  // With --width, a case may leave out "available"; without, the error says so.
  const { available: _, ...unsized } = named;
  const sized = run(['--json', '--width', '120'], JSON.stringify(unsized));
  assert.equal(sized.status, 0, sized.stderr);
  assert.deepEqual(JSON.parse(sized.stdout).map((box) => box.width), expectedBoxes({ ...named, available: { width: 120, height: null } }).map((box) => box.width));
  const unsizedAlone = run([], JSON.stringify(unsized));
  assert.equal(unsizedAlone.status, 2);
  assert.match(unsizedAlone.stderr, /available: expected an object .* got nothing \(or give --width\)$/m);
  const table = run([], JSON.stringify(named));
  assert.match(table.stdout, /\n\s*0  root row\s/);
  assert.match(table.stdout, /\n\s*1    children\[0\] grow\s/);
});

test('bad command lines fail with exit code 2', () => {
  const missing = path.join(os.tmpdir(), 'pavona-no-such-case.json');
  for (const [args, message] of [
    [['--frobnicate'], /unknown option --frobnicate\nRun pavona-layout --help/],
    [['--svg'], /--svg needs a file name/],
    [['--html'], /--html needs a file name/],
    [['--json', '--svg', 'x.svg'], /--svg cannot be combined with --json/],
    [['--compare', '--html', 'x.html'], /--html cannot be combined with --compare/],
    [['a.json', 'b.json'], /only one input file/],
    [['--scale', '0'], /--scale needs a number above 0/],
    [['--scale', '3'], /--scale applies to the pictures of --svg and --html only/],
    [['--compare', '--scale', '3'], /--scale applies to the pictures of --svg and --html only/],
    [['--width', 'wide'], /--width needs a number of 0 or more, got "wide"/],
    [['--width', '-5'], /--width needs a number of 0 or more/],
    [['--height', 'Infinity'], /--height needs a number of 0 or more \(or none\)/],
    [['--height'], /--height needs .* got nothing/],
    [[missing], /cannot read .*pavona-no-such-case.json: no such file/],
    [[os.tmpdir()], /cannot read .*: is a directory/],
  ]) {
    const { status, stderr } = run(args, '{}');
    assert.equal(status, 2, args.join(' '));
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
    [[file], /: this fixture group holds 2 cases; pick one with --case NAME: "viewer sample", "other"$/m],
    [[file, '--case', 'none'], /: no case named "none" in this fixture group; its cases: "viewer sample", "other"$/m],
    [[tempFile('one.json', JSON.stringify(CASE)), '--case', 'x'], /this input is a single case/],
  ]) {
    const { status, stderr } = run(args);
    assert.equal(status, 2);
    assert.match(stderr, message);
  }
});

test('deep cases are checked without recursion and name the deep node; the browser views refuse them', {
  skip: nativeOnly('a case deeper than the WebAssembly build lays out'),
}, () => {
  const depth = 20000;
  const deep = (leaf) => `{"available":{"width":100},"root":${'{"children":['.repeat(depth)}${leaf}${']}'.repeat(depth)}}`;
  const at = `root${'.children[0]'.repeat(depth)}`;
  const structure = run([], deep('{"style":[]}'));
  assert.equal(structure.status, 2);
  assert.equal(structure.stderr, `pavona-layout: <stdin>: ${at}.style: expected a style object, got an array\n`);
  const style = run([], deep('{"style":{"flexGrow":"1"}}'));
  assert.equal(style.status, 2);
  assert.equal(style.stderr, `pavona-layout: <stdin>: ${at}.style.flexGrow: expected a number, got a string ("1")\n`);
  const html = run(['--html', '-'], deep('{}'));
  assert.equal(html.status, 2);
  assert.equal(html.stderr, `pavona-layout: <stdin>: the tree is ${depth} levels deep; the browser views show trees up to 400 levels deep\n`);
});

test('a reader that goes away early ends the output quietly (| head)', async () => {
  const wide = JSON.stringify({ available: { width: 100 }, root: { children: Array.from({ length: 20000 }, () => ({ text: [1, 1] })) } });
  const file = tempFile('wide.json', wide);
  for (const args of [[], ['--json'], ['--svg', '-'], ['--html', '-']]) {
    // As `head` does: read the first chunk, then close the pipe.
    const child = spawn(process.execPath, [BIN, file, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (chunk) => (stderr += chunk));
    child.stdout.once('data', () => child.stdout.destroy());
    const status = await new Promise((resolve) => child.on('close', resolve));
    assert.deepEqual({ status, stderr }, { status: 0, stderr: '' }, args.join(' '));
  }
});

test('--compare without a browser says what to install and exits 2', () => {
  const result = spawnSync(process.execPath, [BIN, '--compare'], { input: JSON.stringify(CASE), encoding: 'utf8', env: { ...process.env, CHROMIUM: path.join(os.tmpdir(), 'no-such-chromium') } });
  assert.equal(result.status, 2);
  assert.equal(result.stdout, '');
  assert.match(result.stderr, /^pavona-layout: --compare lays the tree out in headless Chromium: this needs (playwright-core \(npm install playwright-core\) and )?a Chromium at CHROMIUM=.*no-such-chromium \(no such file\)\n$/);
});

test("the viewer guide's --case example names a file that ships, and works", () => {
  const readme = fs.readFileSync(path.join(ROOT, 'docs', 'viewer.md'), 'utf8');
  const example = /^(?:\$ )?npx pavona-layout (node_modules\/pavona_layout\/(\S+)) --case (\S+)/m.exec(readme);
  assert.ok(example, 'docs/viewer.md has a --case example run from the installed package');
  const [, , file, name] = example;
  // npm packs what package.json's "files" names (a folder with all below it).
  const { files } = JSON.parse(fs.readFileSync(path.join(ROOT, 'package.json'), 'utf8'));
  assert.ok(files.some((entry) => (entry.endsWith('/') ? file.startsWith(entry) : file === entry)), `${file} is in the package`);
  const { status, stdout, stderr } = run([path.join(ROOT, file), '--case', name]);
  assert.equal(status, 0, stderr);
  assert.match(stdout, /^\s*id\s+node/);
});

// On a terminal, reading standard input says so first. util-linux's script(1)
// gives the viewer a terminal; the input ends with Ctrl-D as a user's would.
const hasScript = process.platform !== 'win32' && spawnSync('script', ['--version'], { stdio: 'ignore' }).status === 0;
test('with no file on a terminal, the viewer says it reads standard input and how to end it', { skip: hasScript ? false : 'script(1) is not installed' }, () => {
  const input = `${JSON.stringify({ available: { width: 10 }, root: {} })}\n\u0004`;
  const result = spawnSync('script', ['-qec', `${JSON.stringify(process.execPath)} ${JSON.stringify(BIN)}`, '/dev/null'], { input, encoding: 'utf8', timeout: 20000 });
  assert.equal(result.status, 0, result.stdout);
  assert.match(result.stdout, /pavona-layout: reading a case from standard input; end it with Ctrl-D \(pavona-layout --help for usage\)\r?\nid +node/);
  // Piped input gets no such line.
  assert.equal(run([], JSON.stringify({ available: { width: 10 }, root: {} })).stderr, '');
});
