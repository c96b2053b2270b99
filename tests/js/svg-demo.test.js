'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { parseXml, boxRects } = require('./svg-helpers.js');

const ROOT = path.join(__dirname, '..', '..');
const DEMO = path.join(ROOT, 'examples', 'demo.js');

function runDemo(args) {
  const result = spawnSync(process.execPath, [DEMO, ...args], { encoding: 'utf8', cwd: ROOT });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

test('the demo prints the box tree and writes its picture where it says', () => {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-demo-')), 'screen.svg');
  const { status, stdout, stderr } = runDemo(['--out', out]);
  assert.equal(status, 0, stderr);
  assert.ok(stdout.trimEnd().endsWith(`SVG picture written to ${out}`), stdout);

  const rows = stdout.split('\n').filter((line) => / x=\s*-?\d+ y=\s*-?\d+ width=\s*\d+ height=\s*\d+$/.test(line));
  const ids = rows.map((line) => Number(/#(\d+)/.exec(line)[1]));
  assert.ok(rows.length > 30, `one row per node (got ${rows.length})`);
  assert.match(rows[0], /^#\d+ app /, 'the root comes first, not indented');
  for (const name of ['header', 'sidebar', 'cards', 'card 5', 'Overview']) assert.ok(rows.some((r) => r.includes(` ${name} `)), name);

  // Every node is visible, so every one has its box in the picture.
  const rects = boxRects(parseXml(fs.readFileSync(out, 'utf8')));
  assert.deepEqual([...rects.keys()].sort((a, b) => a - b), ids.sort((a, b) => a - b));
});

test('the demo picture in docs/ is what the demo draws now', () => {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-demo-')), 'demo.svg');
  const { status, stderr } = runDemo(['--out', out]);
  assert.equal(status, 0, stderr);
  assert.ok(
    fs.readFileSync(out, 'utf8') === fs.readFileSync(path.join(ROOT, 'docs', 'demo.svg'), 'utf8'),
    'docs/demo.svg is stale: regenerate it with `node examples/demo.js --out docs/demo.svg`',
  );
});

test('npm start -- --help says what the demo does', () => {
  const { status, stdout } = runDemo(['--help']);
  assert.equal(status, 0);
  for (const word of ['Usage: node examples/demo.js', 'npm start', '--width N', '--out FILE', 'SVG picture', 'pavona-layout --help']) assert.ok(stdout.includes(word), word);
});

test('the demo refuses bad arguments', () => {
  for (const [args, message] of [[['--width', 'wide'], /--width needs a number above 0/], [['--out'], /--out needs a file name/], [['--frob'], /unknown argument --frob/]]) {
    const { status, stderr } = runDemo(args);
    assert.equal(status, 1, args.join(' '));
    assert.match(stderr, message);
  }
});
