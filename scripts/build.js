#!/usr/bin/env node
// Configures and builds the addon, the engine and the C++ tests with CMake.
// The C++ tests are built only in a checkout of the repository: an installed
// package ships no tests and needs no GoogleTest.
// Usage: node scripts/build.js [--debug]
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const debug = process.argv.includes('--debug');
const buildDir = path.join(root, debug ? 'build-debug' : 'build');
const headers = require('node-api-headers').include_dir;
const withTests = fs.existsSync(path.join(root, 'tests', 'engine'));

function run(args) {
  const result = spawnSync('cmake', args, { cwd: root, stdio: 'inherit' });
  if (result.error) {
    console.error(`pavona_layout: cannot run cmake (${result.error.message}); install cmake and a C++20 compiler`);
    process.exit(1);
  }
  if (result.status !== 0) process.exit(result.status ?? 1);
}

run(['-S', root, '-B', buildDir, `-DCMAKE_BUILD_TYPE=${debug ? 'Debug' : 'Release'}`,
  `-DNODE_API_HEADERS_DIR=${headers}`, `-DPAVONA_BUILD_TESTS=${withTests ? 'ON' : 'OFF'}`]);
run(['--build', buildDir, '--parallel', String(Math.max(1, os.availableParallelism?.() ?? os.cpus().length))]);
