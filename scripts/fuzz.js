#!/usr/bin/env node
// Builds the libFuzzer targets with clang, AddressSanitizer and
// UndefinedBehaviorSanitizer into build-fuzz/ and runs each for its share of
// the time: the engine tree (fuzz/tree_fuzzer.cpp), then the LayoutTree below
// the binding (fuzz/layout_tree_fuzzer.cpp).
// Usage: npm run fuzz -- [seconds]          (default 60, shared by the targets)
// The committed seeds in fuzz/corpus/<target> are read, never written; what
// the fuzzer finds goes to build-fuzz/corpus/<target>, and a failing input to
// build-fuzz/ (replay it with build-fuzz/pavona_<target>_fuzzer FILE; for the
// engine tree, PAVONA_FUZZ_TRACE=1 prints its operations).
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const buildDir = path.join(root, 'build-fuzz');
const seconds = Number(process.argv[2] ?? 60);
if (!Number.isFinite(seconds) || seconds <= 0) {
  console.error('usage: npm run fuzz -- [seconds]');
  process.exit(2);
}

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { cwd: root, stdio: 'inherit', ...options });
  if (result.error) {
    console.error(`fuzz: cannot run ${command} (${result.error.message})`);
    process.exit(1);
  }
  return result;
}

function check(result) {
  if (result.status !== 0) process.exit(result.status ?? 1);
}

const clang = ['clang++', 'clang++-14'].find((name) => spawnSync(name, ['--version']).status === 0);
if (clang === undefined) {
  console.error('fuzz: needs clang++ with libFuzzer (Debian: clang, libclang-rt-14-dev)');
  process.exit(1);
}
check(run('cmake', ['-S', root, '-B', buildDir, `-DCMAKE_CXX_COMPILER=${clang}`, '-DCMAKE_BUILD_TYPE=RelWithDebInfo',
  '-DPAVONA_FUZZ=ON', '-DPAVONA_BUILD_TESTS=OFF']));
const targets = ['tree', 'layout_tree'];
check(run('cmake', ['--build', buildDir, '--parallel', '4', '--target', ...targets.map((t) => `pavona_${t}_fuzzer`)]));

let executions = 0;
for (const target of targets) {
  const corpus = path.join(buildDir, 'corpus', target);
  fs.mkdirSync(corpus, { recursive: true });
  const share = Math.max(1, Math.round(seconds / targets.length));
  const result = run(path.join(buildDir, `pavona_${target}_fuzzer`), [
    `-max_total_time=${share}`, '-timeout=10', '-rss_limit_mb=2048', '-max_len=2048',
    '-print_final_stats=1', `-artifact_prefix=${buildDir}${path.sep}`, corpus, path.join(root, 'fuzz', 'corpus', target),
  ], { stdio: ['ignore', 'inherit', 'pipe'], maxBuffer: 1 << 28 });
  const log = result.stderr.toString();
  const stats = Object.fromEntries([...log.matchAll(/^stat::(\w+):\s+(\d+)/gm)].map((m) => [m[1], Number(m[2])]));
  if (result.status !== 0) {
    process.stderr.write(log.split('\n').slice(-80).join('\n'));
    console.error(`fuzz: ${target} FAILED after ${stats.number_of_executed_units ?? '?'} executions ` +
      '(the input is saved in build-fuzz/)');
    process.exit(result.status ?? 1);
  }
  executions += stats.number_of_executed_units;
  console.log(`fuzz: ${target}: ${stats.number_of_executed_units} executions in ${share} s without a finding ` +
    `(peak ${stats.peak_rss_mb} MB, corpus of ${fs.readdirSync(corpus).length} inputs in build-fuzz/corpus/${target})`);
}
console.log(`fuzz: ${executions} executions in ${seconds} s, no finding`);
