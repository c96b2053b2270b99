'use strict';
// Every browser-rendered fixture through the JavaScript API: getLayout must
// report the fixture's "expected" boxes, on a fresh tree and after markDirty
// and a recomputation. Fixtures that do not pass yet are listed in
// tests/fixtures/known-failures-{flex,grid}.txt; the list may only shrink.

const test = require('node:test');
const assert = require('node:assert/strict');
const { listOf, loadFixtures, readKnownFailures, summaryLines } = require('../../tools/fixtures/fixtures');
const { checkAll } = require('../../tools/fixtures/api-check');
const { profileOf } = require('../../tools/fixtures/random-profiles');

const REFRESH = 'refresh the lists with: node tools/fixtures/update-known-failures.js';

test('conformance: fixtures through the JavaScript API', () => {
  const all = loadFixtures();
  const deviations = all.filter((f) => f.deviation !== undefined);
  const fixtures = all.filter((f) => f.deviation === undefined);
  const known = readKnownFailures();
  const results = checkAll(fixtures);

  const unexpected = [];
  const nowPassing = [];
  for (const r of results) {
    const listed = known.get(r.name)?.levels.has('api') ?? false;
    if (r.problems.length > 0 && !listed) unexpected.push(`${r.name}: ${r.problems.slice(0, 4).join('; ')}`);
    if (r.problems.length === 0 && listed) nowPassing.push(r.name);
  }

  // A fixture passes when both levels pass; the engine level (C++) keeps its
  // part of the list exact, so an "engine" entry means it fails there. A
  // rounding tie is told apart, and named, never counted as a pass.
  const combined = results.map((r) => {
    const failing = r.problems.length > 0 || (known.get(r.name)?.levels.has('engine') ?? false);
    const tie = r.ties.length > 0 || r.scaled;
    return { tags: r.tags, profile: profileOf(r.group), outcome: failing ? 'fail' : tie ? 'tie' : 'pass' };
  });
  const lines = summaryLines(combined, 'conformance (engine and API levels)');
  results.forEach((r, i) => {
    if (combined[i].outcome !== 'tie') return;
    const why = r.ties.length > 0 ? `${r.ties[0]}${r.ties.length > 1 ? ` (+${r.ties.length - 1})` : ''}` : 'its whole numbers change under scaling';
    lines.splice(-1, 0, `  rounding tie: ${r.name}: ${why}`);
  });
  for (const d of deviations) lines.splice(-1, 0, `  deviation, not compared: ${d.name}: ${d.deviation}`);
  console.log(lines.join('\n'));

  assert.deepEqual(unexpected, [], `fixtures failing at the API level that are not listed as known failures; ${REFRESH}`);
  assert.deepEqual(nowPassing, [], `listed fixtures that now pass at the API level; ${REFRESH}`);
});

test('conformance: known-failures lists name existing fixtures in the right list, each with its reason', () => {
  const byName = new Map(loadFixtures().map((f) => [f.name, f]));
  const wrong = [];
  for (const [name, entry] of readKnownFailures()) {
    const fixture = byName.get(name);
    if (fixture === undefined) wrong.push(`${name}: no such fixture`);
    else if (listOf(fixture) !== entry.list) wrong.push(`${name}: belongs in known-failures-${listOf(fixture)}.txt`);
    else if (fixture.deviation !== undefined) wrong.push(`${name}: a deviation, never compared`);
    else if (entry.reason === '' || entry.reason === '(reason unknown)') wrong.push(`${name}: no reason given`);
  }
  assert.deepEqual(wrong, [], REFRESH);
});
