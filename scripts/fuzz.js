#!/usr/bin/env node
// Builds the libFuzzer targets with clang, AddressSanitizer and
// UndefinedBehaviorSanitizer into build-fuzz/ and fuzzes the tree for a while.
// Usage: npm run fuzz -- [seconds]          (default 60)
// The committed seeds in fuzz/corpus/tree are read, never written; what the
// fuzzer finds goes to build-fuzz/corpus, and a failing input to build-fuzz/
// (replay it with build-fuzz/pavona_tree_fuzzer FILE, and PAVONA_FUZZ_TRACE=1
// to print its operations).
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
check(run('cmake', ['--build', buildDir, '--target', 'pavona_tree_fuzzer', '--parallel', '4']));

const corpus = path.join(buildDir, 'corpus', 'tree');
fs.mkdirSync(corpus, { recursive: true });
const result = run(path.join(buildDir, 'pavona_tree_fuzzer'), [
  `-max_total_time=${Math.round(seconds)}`, '-timeout=10', '-rss_limit_mb=2048', '-max_len=2048',
  '-print_final_stats=1', `-artifact_prefix=${buildDir}${path.sep}`, corpus, path.join(root, 'fuzz', 'corpus', 'tree'),
], { stdio: ['ignore', 'inherit', 'pipe'], maxBuffer: 1 << 28 });
const log = result.stderr.toString();
const stats = Object.fromEntries([...log.matchAll(/^stat::(\w+):\s+(\d+)/gm)].map((m) => [m[1], Number(m[2])]));
if (result.status !== 0) {
  process.stderr.write(log.split('\n').slice(-80).join('\n'));
  console.error(`fuzz: FAILED after ${stats.number_of_executed_units ?? '?'} executions (input saved in build-fuzz/)`);
  process.exit(result.status ?? 1);
}
process.stderr.write(log.split('\n').filter((line) => /^(#\d+\s+(INITED|DONE)|Done|stat::)/.test(line)).join('\n') + '\n');
console.log(`fuzz: ${stats.number_of_executed_units} executions in ${stats.total_time ?? seconds} s without a finding ` +
  `(corpus of ${fs.readdirSync(corpus).length} inputs in build-fuzz/corpus/tree)`);
