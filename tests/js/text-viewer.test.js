'use strict';
// Paragraph nodes in the viewer's cases ("text" a string, with the case's
// "font"): checking, building with createText, and the browser's view of the
// same text beside ours.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { LayoutTree, textLayout } = require('../../index.js');
const { parseCase, layoutCase } = require('../../lib/case.js');
const { missingBrowser } = require('../../lib/browser.js');

const BIN = path.join(__dirname, '..', '..', 'bin', 'pavona-layout.js');
const CARD = {
  name: 'card',
  font: { family: 'DejaVu Sans Mono', size: 16, lineHeight: 20 },
  available: { width: 200, height: null },
  root: {
    style: { flexDirection: 'column', padding: { top: 6, right: 6, bottom: 6, left: 6 } },
    children: [
      { name: 'body', text: 'A paragraph of a case, wrapped <by> the browser & by us', align: 'right' },
      { text: 'x-ray 日本語', style: { margin: { top: 4 } } },
    ],
  },
};

test('a paragraph node is built with createText in the case font', () => {
  const tree = new LayoutTree();
  const { testCase } = parseCase(JSON.stringify(CARD));
  const { nodes } = layoutCase(tree, testCase);
  assert.deepEqual(nodes.map((n) => n.paragraph), [false, true, true]);
  const pieces = textLayout(tree, nodes[1].id);
  assert.deepEqual(pieces.map((p) => p.text).join(' '), 'A paragraph of a case, wrapped <by> the browser & by us');
  // DejaVu Sans Mono advances 1233/2048 em: 16 px makes "paragraph" 86.7 px wide.
  assert.equal(pieces.find((p) => p.text === 'paragraph').width, 87);
  const fixed = { ...CARD, font: { advance: 10, lineHeight: 12 } };
  const { nodes: again } = layoutCase(new LayoutTree(), parseCase(JSON.stringify(fixed)).testCase);
  assert.equal(again.length, 3);
});

test('a case with paragraphs and a missing or wrong font, alignment or children fails naming the place', () => {
  const broken = [
    [{ ...CARD, font: undefined }, /^font: missing: a case with paragraphs/],
    [{ ...CARD, font: { advance: 0, lineHeight: 20 } }, /^font\.advance: expected a number above 0, got a number \(0\)$/],
    [{ ...CARD, font: { family: 'Comic Sans', size: 16, lineHeight: 20 } }, /^font\.family: expected one of "DejaVu Sans Mono", "Liberation Mono"/],
    [{ ...CARD, font: { family: 'DejaVu Sans Mono', lineHeight: 20 } }, /^font\.size: expected a number above 0, got nothing$/],
    [{ ...CARD, root: { children: [{ text: 'a', align: 'middle' }] } }, /^root\.children\[0\]\.align: expected one of "left"/],
    [{ ...CARD, root: { children: [{ text: 'a', children: [{}] }] } }, /^root\.children\[0\]\.children: a paragraph/],
  ];
  for (const [value, message] of broken) {
    assert.throws(() => parseCase(JSON.stringify(value), null), (error) => error.name === 'CaseError' && message.test(error.message), String(message));
  }
});

test('--compare lays out the same text in Chromium and agrees', { skip: missingBrowser() ?? false }, () => {
  const run = spawnSync(process.execPath, [BIN, '--compare', '-'], { input: JSON.stringify(CARD), encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr + run.stdout);
  assert.match(run.stdout, /agrees: 3 nodes/);
});
