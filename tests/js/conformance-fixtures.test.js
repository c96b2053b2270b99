'use strict';
// Browser-free checks of the committed fixtures: every case source has been
// rendered since it was last edited (the hash of its input matches), and
// every "expected" follows from "browser" by the whole-number rule.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { FIELDS, FIXTURE_DIR, builderHash, caseHash, fixtureFiles, preOrder, roundedLayouts } = require(
  '../../tools/fixtures/fixtures',
);
const { allGroups } = require('../../tools/fixtures/sources');

const REGENERATE = 'regenerate with: npm run fixtures (needs Chromium)';

function readFixtureFiles() {
  return new Map(
    fixtureFiles().map((file) => {
      const data = JSON.parse(fs.readFileSync(file, 'utf8'));
      return [path.basename(file, '.json'), data];
    }),
  );
}

test('fixtures: every case source is rendered and none is stale', () => {
  const files = readFixtureFiles();
  const stale = [];
  const groups = allGroups();
  for (const { group, cases } of groups) {
    const data = files.get(group);
    if (data === undefined) {
      stale.push(`${group}: no fixture file tests/fixtures/${group}.json`);
      continue;
    }
    if (data.builder !== builderHash()) stale.push(`${group}: rendered by another version of tools/fixtures/html.js`);
    const rendered = new Map(data.cases.map((c) => [c.name, c]));
    for (const c of cases) {
      const fixture = rendered.get(c.name);
      if (fixture === undefined) stale.push(`${c.name}: not rendered`);
      else if (fixture.hash !== caseHash(c)) stale.push(`${c.name}: edited since it was rendered`);
      rendered.delete(c.name);
    }
    for (const name of rendered.keys()) stale.push(`${name}: rendered but no longer a case`);
  }
  const known = new Set(groups.map((g) => g.group));
  for (const group of files.keys()) if (!known.has(group)) stale.push(`${group}.json: no such case group`);
  assert.deepEqual(stale, [], REGENERATE);
});

test('fixtures: "expected" follows from "browser" by the whole-number rule', () => {
  const wrong = [];
  for (const data of readFixtureFiles().values()) {
    assert.deepEqual(data.fields, FIELDS);
    for (const c of data.cases) {
      const nodes = preOrder(c.root);
      const rounded = roundedLayouts(c.root);
      nodes.forEach((node, i) => {
        if (node.browser.length !== 12 || node.browser.some((v) => !Number.isFinite(v))) {
          wrong.push(`${c.name} node ${i}: malformed browser box`);
        } else if (JSON.stringify(node.expected) !== JSON.stringify(rounded[i].expected)) {
          wrong.push(`${c.name} node ${i}: expected ${node.expected}, rule gives ${rounded[i].expected}`);
        }
      });
    }
  }
  assert.deepEqual(wrong, [], REGENERATE);
});
