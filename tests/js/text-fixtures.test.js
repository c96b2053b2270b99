'use strict';
// Paragraphs made with createText against the same paragraphs laid out by
// Chromium (tests/text-fixtures, written by node tools/text/generate.js):
// every node's box and every piece's box after the whole-number rule. The
// outcomes other than a pass are counted apart per group (see classify);
// a failure fails the test.

const test = require('node:test');
const assert = require('node:assert/strict');
const { loadTextFixtures, classify, checkCase } = require('./text-check.js');
const { textGroups } = require('../../tools/text/cases.js');

const fixtures = loadTextFixtures();

// The input part of a fixture case, as tools/text/cases.js writes it.
function input(node) {
  const { browser: _browser, widths: _widths, pieces: _pieces, ...rest } = node;
  return { ...rest, children: (node.children ?? []).map(input) };
}

test('the paragraph fixtures are rendered from the current cases', () => {
  const cases = textGroups().flatMap((g) => g.cases.map((c) => ({ ...c, group: g.group })));
  assert.equal(fixtures.length, cases.length, 'run node tools/text/generate.js');
  const byName = new Map(cases.map((c) => [c.name, c]));
  fixtures.forEach((fixture) => {
    const source = byName.get(fixture.name);
    assert.ok(source, `${fixture.name} is no case of tools/text/cases.js: run node tools/text/generate.js`);
    const { group, name, tags, font, available } = source;
    assert.deepEqual(
      { group: fixture.group, name: fixture.name, tags: fixture.tags, font: fixture.font, available: fixture.available, root: input(fixture.root) },
      { group, name, tags, font, available, root: input(source.root) },
      `${fixture.name} changed since it was rendered: run node tools/text/generate.js`,
    );
  });
});

test('paragraphs lay out as Chromium lays out their text', (t) => {
  const OUTCOMES = ['pass', 'tie', 'fit64', 'drift', 'joined', 'fail'];
  const perGroup = new Map();
  const failures = [];
  for (const fixture of fixtures) {
    const { outcome, problems } = classify(fixture);
    if (!perGroup.has(fixture.group)) perGroup.set(fixture.group, Object.fromEntries(OUTCOMES.map((o) => [o, 0])));
    perGroup.get(fixture.group)[outcome]++;
    if (outcome === 'fail') failures.push(`${fixture.name}: ${problems.slice(0, 3).join('; ')}`);
  }
  t.diagnostic(`group: ${OUTCOMES.join(' / ')}`);
  for (const [group, counts] of perGroup) t.diagnostic(`${group}: ${OUTCOMES.map((o) => counts[o]).join(' / ')}`);
  assert.deepEqual(failures, []);
});

test('paragraphs changed into the fixtures by updateText lay out as those made so', () => {
  for (const fixture of fixtures) {
    const fresh = checkCase(fixture);
    const edited = checkCase(fixture, undefined, true);
    assert.deepEqual(edited, fresh, fixture.name);
  }
});
