#!/usr/bin/env node
// Runs the JavaScript suite on each prebuilt binary where it runs, in a copy of the checkout that has
// prebuilds/ but no local build, so the loader picks the prebuilt binary as an installed package does:
//   linux-x64    with Node.js 20, 22, 24 and 26, and a load on glibc 2.31 (the bullseye sysroot's own loader);
//   linux-arm64  with the arm64 Node.js under qemu-user (binfmt_misc, so that tests that start node work too);
//   win32-x64    with node.exe under Wine (scripts/win/test.js);
//   wasm32-wasi  the WebAssembly build, forced with PAVONA_LAYOUT_BACKEND=wasm, with Node.js 20 and 26.
// Node.js binaries come from npm (scripts/prebuilds/nodes.js). Run npm run prebuilds first.
// Usage: npm run test:prebuilds [-- linux-x64 linux-arm64 win32-x64 wasm32-wasi]
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { nodes } = require('./nodes.js');
const { sysroot } = require('./sysroot.js');

const root = path.resolve(__dirname, '..', '..');
const stage = path.join(root, 'build-prebuilt-stage');
const targets = process.argv.length > 2 ? process.argv.slice(2) : ['linux-x64', 'linux-arm64', 'win32-x64', 'wasm32-wasi'];
const failures = [];

function fail(message) {
  console.error(`test:prebuilds: ${message}`);
  process.exit(1);
}

function run(label, command, args, env = {}) {
  console.log(`test:prebuilds: ${label}`);
  const start = Date.now();
  const result = spawnSync(command, args, { cwd: stage, stdio: 'inherit', env: { ...process.env, ...env } });
  const seconds = ((Date.now() - start) / 1000).toFixed(0);
  const ok = !result.error && result.status === 0;
  console.log(`test:prebuilds: ${label}: ${ok ? 'passed' : 'FAILED'} in ${seconds} s`);
  if (!ok) failures.push(label);
}

// The checkout's files (committed or not, but not ignored) and prebuilds/; node_modules is shared.
function makeStage() {
  fs.rmSync(stage, { recursive: true, force: true });
  const listArgs = ['ls-files', '-z', '--cached', '--others', '--exclude-standard'];
  const listed = spawnSync('git', listArgs, { cwd: root, encoding: 'utf8' });
  if (listed.status !== 0) fail('git ls-files failed: run this in a git checkout');
  for (const file of listed.stdout.split('\0').filter(Boolean)) {
    if (!fs.existsSync(path.join(root, file))) continue;
    fs.mkdirSync(path.dirname(path.join(stage, file)), { recursive: true });
    fs.copyFileSync(path.join(root, file), path.join(stage, file));
  }
  fs.cpSync(path.join(root, 'prebuilds'), path.join(stage, 'prebuilds'), { recursive: true });
  fs.symlinkSync(path.join(root, 'node_modules'), path.join(stage, 'node_modules'));
}

const LAYOUT = `const { LayoutTree } = require('./index.js'); const tree = new LayoutTree();
  const root = tree.createNode({ width: { value: 120, unit: 'px' } }); tree.computeLayout(root, 500);
  if (tree.getLayout(root).width !== 120) process.exit(1);
  console.log('laid out with ' + Object.keys(require.cache).find((f) => f.endsWith('.node')));`;

function testLinuxX64() {
  // The finalizer probe of a local build with the C++ tests (x64 like these), for the test of memory freed during
  // collection; build/ holds nothing else, so the loader still takes the prebuilt binary.
  const probe = path.join(root, 'build', 'finalizer-probe.node');
  if (fs.existsSync(probe)) {
    fs.mkdirSync(path.join(stage, 'build'));
    fs.copyFileSync(probe, path.join(stage, 'build', 'finalizer-probe.node'));
  }
  for (const node of nodes('x64')) run(`linux-x64, Node.js ${node.version}`, node.path, ['scripts/test-js.js']);
  fs.rmSync(path.join(stage, 'build'), { recursive: true, force: true });
  const libs = sysroot('amd64');
  const newest = nodes('x64').at(-1);
  run(`linux-x64, Node.js ${newest.version} on glibc 2.31`, path.join(libs, 'lib64', 'ld-linux-x86-64.so.2'), [
    '--library-path', ['lib/x86_64-linux-gnu', 'usr/lib/x86_64-linux-gnu'].map((dir) => path.join(libs, dir)).join(':'),
    newest.path, '-e', LAYOUT]);
}

// qemu-user runs arm64 programs started from arm64 programs only through a binfmt_misc handler: mounted and
// registered here when missing (needs root; Debian's qemu-user-binfmt describes the handler).
function ensureBinfmt() {
  const dir = '/proc/sys/fs/binfmt_misc';
  if (fs.existsSync(path.join(dir, 'qemu-aarch64'))) return;
  if (!fs.existsSync(path.join(dir, 'register'))) {
    const mount = spawnSync('mount', ['-t', 'binfmt_misc', 'binfmt_misc', dir], { stdio: 'inherit' });
    if (mount.status !== 0) fail(`cannot mount ${dir} (needs root)`);
  }
  const handler = '/usr/lib/binfmt.d/qemu-aarch64.conf';
  if (!fs.existsSync(handler)) fail('qemu-aarch64 has no binfmt description (Debian: apt-get install qemu-user qemu-user-binfmt)');
  fs.writeFileSync(path.join(dir, 'register'), fs.readFileSync(handler, 'utf8').trim());
}

function testLinuxArm64() {
  ensureBinfmt();
  const node = nodes('arm64')[0];
  run(`linux-arm64, Node.js ${node.version} under qemu`, node.path, ['scripts/test-js.js'], { QEMU_LD_PREFIX: sysroot('arm64') });
}

function testWin32X64() {
  // The stage's Wine prefix is the checkout's own, made once.
  fs.mkdirSync(path.join(root, 'build-win'), { recursive: true });
  fs.mkdirSync(path.join(stage, 'build-win'));
  fs.symlinkSync(path.join(root, 'build-win', 'wine-prefix'), path.join(stage, 'build-win', 'wine-prefix'));
  run('win32-x64, node.exe under Wine', process.execPath, ['scripts/win/test.js', 'tests/js/']);
}

// The oldest and the newest Node.js: the WebAssembly build depends on no Node.js version of its own.
function testWasm32Wasi() {
  const all = nodes('x64');
  for (const node of [all[0], all.at(-1)]) {
    run(`wasm32-wasi, Node.js ${node.version}`, node.path, ['scripts/test-js.js'], { PAVONA_LAYOUT_BACKEND: 'wasm' });
  }
}

const TESTS = { 'linux-x64': testLinuxX64, 'linux-arm64': testLinuxArm64, 'win32-x64': testWin32X64, 'wasm32-wasi': testWasm32Wasi };
const shippedFile = (target) => (target === 'wasm32-wasi' ? 'pavona_addon.wasm' : 'pavona_addon.node');
for (const target of targets) {
  if (!(target in TESTS)) fail(`unknown target ${target} (${Object.keys(TESTS).join(', ')})`);
  if (!fs.existsSync(path.join(root, 'prebuilds', target, shippedFile(target)))) fail(`no prebuilds/${target}/: run npm run prebuilds`);
}
makeStage();
for (const target of targets) TESTS[target]();
if (failures.length > 0) fail(`failed: ${failures.join('; ')}`);
console.log(`test:prebuilds: ${targets.join(', ')} passed`);
