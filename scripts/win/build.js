#!/usr/bin/env node
// Cross-compiles the addon for Windows x86-64 with mingw-w64 into build-win/, then checks what it imports
// and exports. Usage: node scripts/win/build.js
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const buildDir = path.join(root, 'build-win');
const addons = [path.join(buildDir, 'pavona_addon.node'), path.join(buildDir, 'absent-symbol', 'pavona_addon.node')];
const headers = require('node-api-headers').include_dir;

// Windows DLLs that every installation has; anything else (libstdc++-6.dll, libgcc_s_seh-1.dll,
// libwinpthread-1.dll, node.exe) would have to ship beside the addon.
const systemDlls = new Set(['kernel32.dll', 'msvcrt.dll']);
// The module entry, and the Node-API version the module asks for (cmake/addon-exports.map).
const exportedSymbols = new Set(require('../addon-exports').addonExports());

function fail(message) {
  console.error(`pavona_layout (Windows): ${message}`);
  process.exit(1);
}

function run(command, args, { capture = false } = {}) {
  const result = spawnSync(command, args, {
    cwd: root,
    encoding: 'utf8',
    maxBuffer: 64 * 1024 * 1024,
    stdio: capture ? ['ignore', 'pipe', 'pipe'] : 'inherit',
  });
  if (result.error) fail(`cannot run ${command} (${result.error.message}); install cmake and g++-mingw-w64-x86-64-posix`);
  return result;
}

// A napi_* function that the addon calls but napi_win.cpp does not forward is an undefined reference.
function explainLinkFailure(output) {
  const missing = new Set();
  for (const match of output.matchAll(/undefined reference to [`']((?:napi|node_api)_\w+)'/g)) missing.add(match[1]);
  if (missing.size === 0) return;
  console.error(
    `\npavona_layout (Windows): the addon calls Node-API functions that the Windows table does not forward: ` +
      `${[...missing].sort().join(', ')}.\n` +
      `Add each to PAVONA_NODE_API_FUNCTIONS in src/addon/napi_win.cpp as X(name, number of parameters).`,
  );
}

function checkLinkage(file) {
  const dump = run('x86_64-w64-mingw32-objdump', ['-p', file], { capture: true });
  if (dump.status !== 0) fail(`objdump -p ${file} failed:\n${dump.stderr}`);
  const imported = [...dump.stdout.matchAll(/^\s*DLL Name: (\S+)/gm)].map((m) => m[1]);
  const foreign = imported.filter((dll) => !systemDlls.has(dll.toLowerCase()));
  if (foreign.length > 0) fail(`${file} imports ${foreign.join(', ')}; only system DLLs may be imported (link with -static)`);
  const exportTable = (dump.stdout.split('[Ordinal/Name Pointer] Table')[1] ?? '').split(/\n\s*\n/)[0];
  const exported = [...exportTable.matchAll(/^\s*\[\s*\d+\]\s+(\S+)/gm)].map((m) => m[1]);
  const extra = exported.filter((name) => !exportedSymbols.has(name));
  if (extra.length > 0 || exported.length !== exportedSymbols.size) {
    const expected = [...exportedSymbols].join(' and ');
    fail(`${file} exports ${exported.join(', ') || 'nothing'}; it must export ${expected} alone`);
  }
}

// Forwarders of napi_win.cpp that nothing else in the addon calls any more: dead entries of its list.
function warnUnusedForwarders() {
  const objectDir = path.join(buildDir, 'CMakeFiles', 'pavona_addon.dir');
  const objects = fs.readdirSync(objectDir, { recursive: true }).filter((file) => file.endsWith('.obj'));
  const table = objects.find((file) => path.basename(file) === 'napi_win.cpp.obj');
  if (table === undefined) return;
  const symbols = (args, file) => {
    const nm = run('x86_64-w64-mingw32-nm', [...args, path.join(objectDir, file)], { capture: true });
    return [...nm.stdout.matchAll(/ [TU] ((?:napi|node_api)_\w+)$/gm)].map((m) => m[1]);
  };
  const called = new Set(objects.filter((file) => file !== table).flatMap((file) => symbols(['-u'], file)));
  const unused = symbols(['--defined-only'], table).filter((name) => name !== 'napi_register_module_v1' && !called.has(name));
  if (unused.length > 0) {
    console.warn(
      `pavona_layout (Windows): warning: the addon no longer calls ${unused.join(', ')}; ` +
        `remove their entries from PAVONA_NODE_API_FUNCTIONS in src/addon/napi_win.cpp`,
    );
  }
}

const configure = run('cmake', [
  '-S', root,
  '-B', buildDir,
  `-DCMAKE_TOOLCHAIN_FILE=${path.join(root, 'cmake', 'mingw-w64-x86_64.cmake')}`,
  '-DCMAKE_BUILD_TYPE=Release',
  `-DNODE_API_HEADERS_DIR=${headers}`,
  '-DPAVONA_BUILD_TESTS=OFF',
  '-DPAVONA_WERROR=ON',
]);
if (configure.status !== 0) process.exit(configure.status ?? 1);

const jobs = String(Math.max(1, os.availableParallelism?.() ?? os.cpus().length));
const build = run('cmake', ['--build', buildDir, '--parallel', jobs], { capture: true });
process.stdout.write(build.stdout);
process.stderr.write(build.stderr);
if (build.status !== 0) {
  explainLinkFailure(build.stdout + build.stderr);
  process.exit(build.status ?? 1);
}

for (const addon of addons) checkLinkage(addon);
warnUnusedForwarders();
console.log(`pavona_layout (Windows): built ${path.relative(root, addons[0])}; imports system DLLs only`);
