'use strict';
// Where a paragraph may break against where Chromium breaks the same texts
// when it takes every opportunity (tests/text-fixtures/breaks, written by
// node tools/text/breaks.js): punctuation between letters and digits,
// hyphens and dashes, joiners, CJK and small kana, Hangul, other scripts,
// emoji sequences.

const test = require('node:test');
const assert = require('node:assert/strict');
const { piecesOf } = require('../../lib/text.js');
const { TEXTS } = require('../../tools/text/breaks.js');
const fixture = require('../text-fixtures/breaks/opportunities.json');

test('the break fixture holds the texts of tools/text/breaks.js', () => {
  assert.deepEqual(fixture.cases.map((c) => c.text), TEXTS, 'run node tools/text/breaks.js');
});

test('pieces break where Chromium breaks', () => {
  for (const { text, lines } of fixture.cases) {
    assert.deepEqual(piecesOf(text).map((piece) => piece.text), lines, JSON.stringify(text));
  }
});
