#!/usr/bin/env node
// Builds the addon from source with CMake into build/ (Release) or build-debug/ (--debug).
// --tests also builds the C++ tests (needs GoogleTest); --werror makes compiler warnings errors. Both are for
// development and CI (npm test); the source build of `npm install` uses neither.
// Usage: node scripts/build.js [--debug] [--tests] [--werror]
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const flags = new Set(process.argv.slice(2));
const debug = flags.has('--debug');
const buildDir = path.join(root, debug ? 'build-debug' : 'build');

function fail(message) {
  console.error(`pavona_layout: cannot build from source: ${message}`);
  process.exit(1);
}

const found = (command) => {
  const probe = spawnSync(command, ['--version'], { stdio: 'ignore' });
  return !probe.error && probe.status === 0;
};

// What the build needs, each missing piece named in one line before CMake reports it at length.
function generator() {
  if (!found('cmake')) fail('cmake is not installed (install cmake 3.20 or newer, e.g. apt-get install cmake)');
  if (process.platform === 'win32') return [];
  const compiler = process.env.CXX || ['c++', 'g++', 'clang++'].find(found);
  if (compiler === undefined || !found(compiler)) {
    fail('no C++ compiler found (install g++ 10 or clang 14 or newer, e.g. apt-get install g++, or set CXX)');
  }
  if (found('make')) return [];
  if (found('ninja')) return ['-G', 'Ninja'];
  return fail('make is not installed (install make, e.g. apt-get install make)');
}

// GoogleTest for --tests: its header in a usual prefix or in one that the environment names. GTEST_ROOT or
// GTest_DIR hands the search to CMake.
function checkGoogleTest() {
  if (process.env.GTEST_ROOT || process.env.GTest_DIR) return;
  const split = (value) => (value ?? '').split(path.delimiter).filter(Boolean);
  const prefixes = ['/usr', '/usr/local', '/opt/homebrew', '/opt/local', ...split(process.env.CMAKE_PREFIX_PATH)];
  const includeDirs = [...prefixes.map((prefix) => path.join(prefix, 'include')), ...split(process.env.CPATH), ...split(process.env.CPLUS_INCLUDE_PATH)];
  if (includeDirs.some((dir) => fs.existsSync(path.join(dir, 'gtest', 'gtest.h')))) return;
  console.error('pavona_layout: the C++ tests need GoogleTest (e.g. apt-get install libgtest-dev, or set GTEST_ROOT to where it is installed)');
  process.exit(1);
}

function run(args) {
  const result = spawnSync('cmake', args, { cwd: root, stdio: 'inherit' });
  if (result.error) fail(`cmake did not run (${result.error.message})`);
  if (result.status !== 0) process.exit(result.status ?? 1);
}

const tools = generator();
if (flags.has('--tests') && process.platform !== 'win32') checkGoogleTest();
let headers;
try {
  headers = require('node-api-headers').include_dir;
} catch {
  fail('the npm package node-api-headers is missing (run npm install in this folder)');
}
const onOff = (flag) => (flags.has(flag) ? 'ON' : 'OFF');
run(['-S', root, '-B', buildDir, ...tools, `-DCMAKE_BUILD_TYPE=${debug ? 'Debug' : 'Release'}`,
  `-DNODE_API_HEADERS_DIR=${headers}`, `-DPAVONA_BUILD_TESTS=${onOff('--tests')}`,
  `-DPAVONA_WERROR=${onOff('--werror')}`]);
run(['--build', buildDir, '--parallel', String(Math.max(1, os.availableParallelism?.() ?? os.cpus().length))]);
