#!/usr/bin/env node
// Builds the WebAssembly build of the addon into build-wasm/pavona_addon.wasm: the addon's sources compiled
// to wasm32-wasi with Debian's clang 16 (cmake/wasm32-wasi.cmake), linked with emnapi's Node-API (the npm
// package emnapi) and optimised with binaryen's wasm-opt. --ship also copies it into prebuilds/wasm32-wasi/,
// beside the JavaScript module of its bytes that the browser entry imports (browser-wasm.mjs).
// Usage: node scripts/wasm/build.js [--werror] [--ship]
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const flags = new Set(process.argv.slice(2));
const buildDir = path.join(root, 'build-wasm');
const jobs = String(Math.min(6, require('node:os').availableParallelism?.() ?? 4));
const DEBIAN = 'clang-16 lld-16 wasi-libc libc++-16-dev-wasm32 libc++abi-16-dev-wasm32 libclang-rt-16-dev-wasm32 binaryen';

function fail(message) {
  console.error(`build:wasm: ${message}`);
  process.exit(1);
}

function run(command, args) {
  const result = spawnSync(command, args, { cwd: root, stdio: ['ignore', 'inherit', 'inherit'] });
  if (result.error) fail(`cannot run ${command} (${result.error.message})`);
  if (result.status !== 0) fail(`${command} ${args.join(' ')} failed`);
}

const found = (command) => !spawnSync(command, ['--version'], { stdio: 'ignore' }).error;
for (const tool of ['cmake', 'clang++-16', 'wasm-ld-16', 'wasm-opt']) {
  if (!found(tool)) fail(`${tool} is not installed (Debian: apt-get install cmake ${DEBIAN})`);
}
if (!fs.existsSync('/usr/lib/wasm32-wasi/libc++.a')) fail(`no C++ library for wasm32 (Debian: apt-get install ${DEBIAN})`);
let emnapi;
try {
  emnapi = path.dirname(require.resolve('emnapi/package.json', { paths: [root] }));
} catch {
  fail('the npm package emnapi is missing (run npm install in this folder)');
}

run('cmake', ['-S', root, '-B', buildDir, `-DCMAKE_TOOLCHAIN_FILE=${path.join(root, 'cmake', 'wasm32-wasi.cmake')}`,
  '-DCMAKE_BUILD_TYPE=Release', `-DNODE_API_HEADERS_DIR=${path.join(emnapi, 'include', 'node')}`,
  `-DPAVONA_EMNAPI_LIBRARY_DIR=${path.join(emnapi, 'lib', 'wasm32-wasi')}`,
  `-DPAVONA_WERROR=${flags.has('--werror') ? 'ON' : 'OFF'}`]);
run('cmake', ['--build', buildDir, '--target', 'pavona_addon', '--parallel', jobs]);
const wasm = path.join(buildDir, 'pavona_addon.wasm');
run('wasm-opt', ['-O3', '--strip-debug', '--strip-producers', path.join(buildDir, 'linked', 'pavona_addon.wasm'), '-o', wasm]);
const bytes = fs.readFileSync(wasm);
new WebAssembly.Module(bytes);
console.log(`build:wasm: ${path.relative(root, wasm)}, ${(bytes.length / 1024).toFixed(0)} KiB`);

if (flags.has('--ship')) {
  const shipped = path.join(root, 'prebuilds', 'wasm32-wasi');
  fs.mkdirSync(shipped, { recursive: true });
  fs.copyFileSync(wasm, path.join(shipped, 'pavona_addon.wasm'));
  fs.writeFileSync(path.join(shipped, 'pavona_addon.wasm.mjs'),
    '// The bytes of pavona_addon.wasm beside this file, for bundlers: written by scripts/wasm/build.js.\n' +
    `export default '${bytes.toString('base64')}';\n`);
  console.log(`build:wasm: ${path.relative(root, shipped)}/`);
}
