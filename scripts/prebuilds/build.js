#!/usr/bin/env node
// Builds the addons that ship in prebuilds/<platform>-<arch>/ on one Debian machine, with Debian's toolchains
// only: linux-x64 and linux-arm64 with clang against a bullseye sysroot (glibc 2.31; scripts/prebuilds/sysroot.js),
// win32-x64 with mingw-w64, and wasm32-wasi, the WebAssembly build, with clang 16 and emnapi
// (scripts/wasm/build.js). Each is linked for distribution (cmake/prebuild.cmake) and checked
// (scripts/prebuilds/check.js) before it is copied into prebuilds/.
// Usage: npm run prebuilds [-- linux-x64 linux-arm64 win32-x64 wasm32-wasi]
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { check } = require('./check.js');
const { sysroot } = require('./sysroot.js');

const root = path.resolve(__dirname, '..', '..');
const headers = require('node-api-headers').include_dir;
const TARGETS = {
  'linux-x64': { toolchain: 'linux-bullseye.cmake', triple: 'x86_64-linux-gnu', debianArch: 'amd64' },
  'linux-arm64': { toolchain: 'linux-bullseye.cmake', triple: 'aarch64-linux-gnu', debianArch: 'arm64' },
  'win32-x64': { toolchain: 'mingw-w64-x86_64.cmake' },
  'wasm32-wasi': { wasm: true },
};
const jobs = String(Math.min(6, require('node:os').availableParallelism?.() ?? 4));

function fail(message) {
  console.error(`prebuilds: ${message}`);
  process.exit(1);
}

function run(args) {
  const result = spawnSync('cmake', args, { cwd: root, stdio: ['ignore', 'inherit', 'inherit'] });
  if (result.error) fail(`cannot run cmake (${result.error.message})`);
  if (result.status !== 0) fail(`cmake ${args.join(' ')} failed`);
}

// The WebAssembly build: its own script builds, optimises and ships it (with the module of its bytes).
function buildWasm(target) {
  const built = spawnSync(process.execPath, [path.join(root, 'scripts', 'wasm', 'build.js'), '--werror', '--ship'], {
    cwd: root,
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  if (built.status !== 0) fail('the WebAssembly build failed');
  const shipped = path.join(root, 'prebuilds', target, 'pavona_addon.wasm');
  const { problems, facts } = check(target, shipped);
  if (problems.length > 0) fail(`${target}: ${shipped}\n  ${problems.join('\n  ')}`);
  return { target, file: path.relative(root, shipped), bytes: fs.statSync(shipped).size, ...facts };
}

function build(target) {
  if (TARGETS[target].wasm) return buildWasm(target);
  const { toolchain, triple, debianArch } = TARGETS[target];
  const buildDir = path.join(root, `build-prebuild-${target}`);
  const args = ['-S', root, '-B', buildDir, `-DCMAKE_TOOLCHAIN_FILE=${path.join(root, 'cmake', toolchain)}`,
    '-DCMAKE_BUILD_TYPE=Release', `-DNODE_API_HEADERS_DIR=${headers}`, '-DPAVONA_PREBUILD=ON', '-DPAVONA_WERROR=ON'];
  if (triple) args.push(`-DPAVONA_TARGET=${triple}`, `-DPAVONA_SYSROOT=${sysroot(debianArch)}`);
  run(args);
  run(['--build', buildDir, '--target', 'pavona_addon', '--parallel', jobs]);
  const built = path.join(buildDir, 'pavona_addon.node');
  const { problems, facts } = check(target, built);
  if (problems.length > 0) fail(`${target}: ${built}\n  ${problems.join('\n  ')}`);
  const shipped = path.join(root, 'prebuilds', target, 'pavona_addon.node');
  fs.mkdirSync(path.dirname(shipped), { recursive: true });
  fs.copyFileSync(built, shipped);
  return { target, file: path.relative(root, shipped), bytes: fs.statSync(shipped).size, ...facts };
}

const targets = process.argv.length > 2 ? process.argv.slice(2) : Object.keys(TARGETS);
for (const target of targets) if (!(target in TARGETS)) fail(`unknown target ${target} (${Object.keys(TARGETS).join(', ')})`);
const results = targets.map(build);
for (const { target, file, bytes, ...facts } of results) {
  const details = Object.entries(facts).map(([name, value]) => `${name}: ${value}`).join('; ');
  console.log(`prebuilds: ${target}: ${file}, ${(bytes / 1024).toFixed(0)} KiB; ${details}`);
}
