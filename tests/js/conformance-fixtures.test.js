'use strict';
// Browser-free checks of the committed fixtures: every case source has been
// rendered since it was last edited (the hash of its input matches), and
// every "expected" follows from "browser" by the whole-number rule.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { FIELDS, builderHash, caseHash, fixtureFiles, preOrder, roundedLayouts } = require(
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
    if (data.builder !== builderHash()) stale.push(`${group}: rendered by another version of the CSS emulation (lib/case-html.js)`);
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
        const malformed = (b) => b.length !== 12 || b.some((v) => !Number.isFinite(v));
        if (malformed(node.browser) || (node.fine !== undefined && malformed(node.fine))) {
          wrong.push(`${c.name} node ${i}: malformed browser or fine box`);
        } else if (JSON.stringify(node.expected) !== JSON.stringify(rounded[i].expected)) {
          wrong.push(`${c.name} node ${i}: expected ${node.expected}, rule gives ${rounded[i].expected}`);
        }
      });
    }
  }
  assert.deepEqual(wrong, [], REGENERATE);
});

// The random set must exercise the whole vocabulary, on items of flex and of
// grid containers and on both kinds of container, in many cases each.
test('fixtures: the random set covers every field, keyword and unit in flex and grid containers', () => {
  const { randomGroups } = require('../../tools/fixtures/random');
  const MIN_CASES = 8;
  const UNITS = ['unit:px', 'unit:em', 'unit:', 'unit:%', 'unit:auto'];
  const ALIGN = ['flex-start', 'start', 'flex-end', 'end', 'center', 'baseline', 'stretch', 'normal'];
  const CONTENT = ['flex-start', 'start', 'flex-end', 'end', 'center', 'stretch', 'space-between', 'space-around', 'space-evenly'];
  const ITEM = {
    position: ['absolute', 'relative'],
    display: ['flex', 'grid', 'block', 'none'],
    overflow: ['hidden', 'scroll', 'visible'],
    width: UNITS,
    height: UNITS,
    minWidth: UNITS,
    minHeight: UNITS,
    maxWidth: UNITS,
    maxHeight: UNITS,
    flexBasis: UNITS,
    flexGrow: ['given'],
    flexShrink: ['given'],
    alignSelf: [...ALIGN, 'auto'],
    margin: ['given'],
    padding: ['given'],
    border: ['given'],
  };
  const CONTAINER = {
    flexDirection: ['row', 'row-reverse', 'column', 'column-reverse', 'col'],
    flexWrap: ['wrap', 'wrap-reverse', 'nowrap'],
    alignItems: ALIGN,
    alignContent: CONTENT,
    justifyContent: CONTENT,
    gap: ['given'],
    columnGap: ['given'],
    rowGap: ['given'],
    width: UNITS,
    height: UNITS,
    padding: ['given'],
    border: ['given'],
  };
  const valueOf = (v) => (typeof v === 'string' ? v : v && typeof v === 'object' && 'unit' in v ? `unit:${v.unit}` : 'given');
  const seen = new Map();
  const note = (key, name) => seen.set(key, (seen.get(key) ?? new Set()).add(name));
  for (const { cases } of randomGroups()) {
    for (const c of cases) {
      const visit = (node, parentKind) => {
        const s = node.style;
        const kind = s.display === 'grid' ? 'grid' : s.display === 'none' ? null : 'flex';
        if (parentKind) for (const f of Object.keys(ITEM)) if (s[f] !== undefined) note(`${parentKind} item ${f}=${valueOf(s[f])}`, c.name);
        if (kind && node.children.length > 0) {
          for (const f of Object.keys(CONTAINER)) if (s[f] !== undefined) note(`${kind} container ${f}=${valueOf(s[f])}`, c.name);
        }
        for (const child of node.children) visit(child, kind);
      };
      visit(c.root, null);
    }
  }
  const thin = [];
  for (const kind of ['flex', 'grid']) {
    for (const [table, role] of [[ITEM, 'item'], [CONTAINER, 'container']]) {
      for (const [field, values] of Object.entries(table)) {
        for (const value of values) {
          const key = `${kind} ${role} ${field}=${value}`;
          const count = seen.get(key)?.size ?? 0;
          if (count < MIN_CASES) thin.push(`${key}: ${count} cases`);
        }
      }
    }
  }
  assert.deepEqual(thin, [], `combinations in fewer than ${MIN_CASES} random cases`);
});
