#!/usr/bin/env node
// npm test: every suite in turn, its output passed through as it comes, then one line that sums them up (suites,
// tests passed, failed and skipped, and the conformance figure), so the result is the last thing on the screen.
// A suite that fails does not stop the others; when the C++ build fails (GoogleTest missing, say), the addon is
// built without the C++ tests so that the JavaScript suites still run.
// Usage: node scripts/test.js
'use strict';
const { spawn, spawnSync } = require('node:child_process');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const npm = process.platform === 'win32' ? 'npm.cmd' : 'npm';
const node = process.execPath;

// Each suite: a name, a command, and how its output counts tests.
const SUITES = [
  { name: 'C++', command: [npm, 'run', 'test:engine'], count: ctestCounts, rebuildOnFailure: true },
  { name: 'JavaScript', command: [npm, 'run', 'test:js'], count: nodeTestCounts },
  { name: 'prebuilt binaries', command: [node, 'scripts/test-js.js', 'tests/prebuilds'], count: nodeTestCounts },
  { name: 'types', command: [npm, 'run', 'test:types'], count: tscCounts },
];

// ctest: "100% tests passed, 0 tests failed out of 83", and skipped tests listed as "(Skipped)" or "Not Run".
function ctestCounts(output) {
  const total = /(\d+)% tests passed, (\d+) tests? failed out of (\d+)/.exec(output);
  if (total === null) return null;
  const skipped = (output.match(/\*\*\*Skipped|\(Skipped\)|\*\*\*Not Run/g) ?? []).length;
  const failed = Number(total[2]);
  return { passed: Number(total[3]) - failed - skipped, failed, skipped };
}

// node --test, TAP ("# pass 12") or spec ("ℹ pass 12") reporter; cancelled tests count as failed.
function nodeTestCounts(output) {
  const counts = {};
  for (const [, key, value] of output.matchAll(/^(?:#|ℹ) (pass|fail|cancelled|skipped|todo) (\d+)$/gm)) counts[key] = (counts[key] ?? 0) + Number(value);
  if (counts.pass === undefined) return null;
  return { passed: counts.pass, failed: (counts.fail ?? 0) + (counts.cancelled ?? 0), skipped: (counts.skipped ?? 0) + (counts.todo ?? 0) };
}

// tsc --noEmit: one check that passes or reports its errors.
function tscCounts(output, status) {
  const errors = (output.match(/error TS\d+/g) ?? []).length;
  return status === 0 ? { passed: 1, failed: 0, skipped: 0 } : { passed: 0, failed: Math.max(errors, 1), skipped: 0 };
}

// Runs a command with its standard output passed through and kept; standard error goes straight through.
function run([command, ...args]) {
  return new Promise((resolve) => {
    const child = spawn(command, args, { cwd: root, stdio: ['inherit', 'pipe', 'inherit'], shell: process.platform === 'win32' });
    let output = '';
    child.stdout.on('data', (chunk) => {
      output += chunk;
      process.stdout.write(chunk);
    });
    child.on('error', (error) => resolve({ status: 1, output: `${output}\n${error.message}` }));
    child.on('close', (status, signal) => resolve({ status: status ?? (signal ? 1 : 0), output }));
  });
}

const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

async function main() {
  const results = [];
  let conformance = null;
  for (const suite of SUITES) {
    const { status, output } = await run(suite.command);
    const counts = suite.count(output, status);
    results.push({ name: suite.name, ok: status === 0, counts });
    conformance = /conformance: (\d+\/\d+ fixtures pass, \d+ rounding ties?, \d+ known failures?)/.exec(output)?.[1] ?? conformance;
    if (status !== 0 && counts === null && suite.rebuildOnFailure) {
      console.error(`npm test: the ${suite.name} suite did not run; building the addon without it for the other suites`);
      spawnSync(node, ['scripts/build.js', '--werror'], { cwd: root, stdio: 'inherit' });
    }
  }
  const sum = (key) => results.reduce((total, r) => total + (r.counts?.[key] ?? 0), 0);
  const failedSuites = results.filter((r) => !r.ok).map((r) => (r.counts === null ? `${r.name} (did not run)` : r.name));
  const parts = [
    `${plural(results.length, 'suite')}${failedSuites.length === 0 ? ' passed' : `, ${failedSuites.length} failed: ${failedSuites.join(', ')}`}`,
    `tests: ${sum('passed')} passed, ${sum('failed')} failed, ${sum('skipped')} skipped`,
  ];
  if (conformance !== null) parts.push(`conformance: ${conformance}`);
  console.log(`\nnpm test: ${parts.join('; ')}`);
  process.exitCode = failedSuites.length === 0 ? 0 : 1;
}

main();
