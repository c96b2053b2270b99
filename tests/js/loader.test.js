'use strict';
// The package as users get it: which addon the loader picks (native builds, the prebuilt binary, then the
// WebAssembly build), the one error when none loads, the ES module entry, no install step, and the source
// build's one-line reports.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { backend } = require('../../index.js');
const { platformTarget, wasmPaths } = require('../../native.js');

const ROOT = path.join(__dirname, '..', '..');
// The addon file this suite runs on: a local build or the prebuilt binary index.js chose.
const ADDON = Object.keys(require.cache).find((file) => file.endsWith('.node'));
// The WebAssembly build of this checkout: a local one or the one in prebuilds/.
const WASM_FILE = wasmPaths(ROOT).find((file) => fs.existsSync(file));
const { libc, target: TARGET } = platformTarget();
const LOCAL = 'build/pavona_addon.node';
const DEBUG = 'build-debug/pavona_addon.node';
const PREBUILT = `prebuilds/${TARGET}/pavona_addon.node`;
const WASM = 'prebuilds/wasm32-wasi/pavona_addon.wasm';
const PACKAGE_FILES = ['package.json', 'index.js', 'index.mjs', 'native.js', 'wasm.js', 'lib', 'scripts/build.js'];
// What the WebAssembly build needs of node_modules.
const WASM_DEPENDENCIES = ['@emnapi/core', '@emnapi/runtime', '@emnapi/wasi-threads', 'tslib'];
const unixOnly = process.platform === 'win32' && 'the source build runs on Unix-like systems';
// These copy the native addon file in use.
const nativeOnly = backend === 'wasm' && 'native build only: copies the native addon file';
const noWasm = WASM_FILE === undefined && 'needs a WebAssembly build (npm run build:wasm)';

// An installed copy of the package in node_modules/pavona_layout of an empty project, with binaries at the
// given paths of the package: 'good' is the working native addon, 'wasm' the WebAssembly build, 'junk' a file
// that is neither.
function installedCopy(t, binaries) {
  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-installed-'));
  t.after(() => fs.rmSync(project, { recursive: true, force: true }));
  const pkg = path.join(project, 'node_modules', 'pavona_layout');
  for (const file of PACKAGE_FILES) fs.cpSync(path.join(ROOT, file), path.join(pkg, file), { recursive: true });
  for (const name of WASM_DEPENDENCIES) {
    fs.cpSync(path.join(ROOT, 'node_modules', name), path.join(project, 'node_modules', name), { recursive: true });
  }
  for (const [file, kind] of Object.entries(binaries)) {
    fs.mkdirSync(path.dirname(path.join(pkg, file)), { recursive: true });
    if (kind === 'good') fs.copyFileSync(ADDON, path.join(pkg, file));
    else if (kind === 'wasm') fs.copyFileSync(WASM_FILE, path.join(pkg, file));
    else fs.writeFileSync(path.join(pkg, file), 'not a shared library\n');
  }
  return { project, pkg };
}

// Runs node in the project with a PATH that finds no tools (no cmake, no compiler, no make) unless env gives one.
function runIn(t, project, args, env = {}) {
  const bare = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-path-'));
  t.after(() => fs.rmSync(bare, { recursive: true, force: true }));
  const childEnv = { ...process.env, PATH: bare, PAVONA_LAYOUT_BACKEND: '', ...env };
  delete childEnv.CXX;
  return spawnSync(process.execPath, args, { cwd: project, encoding: 'utf8', env: childEnv });
}

// Lays out one box and prints its size, then the addon file that was loaded (the WebAssembly build's, when
// that is the one) and the backend the package entry names.
const LAYOUT = `
  const tree = new LayoutTree();
  const root = tree.createNode({ width: { value: 120, unit: 'px' }, height: { value: 30, unit: 'px' } });
  tree.computeLayout(root, 500);
  const box = tree.getLayout(root);
  console.log(box.width + 'x' + box.height);
  const native = Object.keys(require.cache).find((file) => file.endsWith('.node'));
  const loader = Object.keys(require.cache).find((file) => file.endsWith('native.js'));
  console.log(native ?? require(loader).loadedWasmFile());
  console.log(require('pavona_layout').backend);`;

test('the loader takes the first native addon that loads: local builds before the prebuilt one', { skip: nativeOnly }, async (t) => {
  const cases = [
    { name: 'prebuilt only', binaries: { [PREBUILT]: 'good' }, loads: PREBUILT },
    { name: 'local build and prebuilt', binaries: { [LOCAL]: 'good', [PREBUILT]: 'good' }, loads: LOCAL },
    { name: 'local Debug build and prebuilt', binaries: { [DEBUG]: 'good', [PREBUILT]: 'good' }, loads: DEBUG },
    { name: 'broken local build', binaries: { [LOCAL]: 'junk', [DEBUG]: 'good', [PREBUILT]: 'good' }, loads: DEBUG },
    { name: 'broken local builds', binaries: { [LOCAL]: 'junk', [DEBUG]: 'junk', [PREBUILT]: 'good' }, loads: PREBUILT },
  ];
  for (const { name, binaries, loads } of cases) {
    await t.test(name, (t) => {
      const { project, pkg } = installedCopy(t, { ...binaries, [WASM]: 'junk' });
      const child = runIn(t, project, ['-e', `const { LayoutTree } = require('pavona_layout');${LAYOUT}`]);
      assert.equal(child.status, 0, child.stderr);
      const [size, loaded, kind] = child.stdout.trim().split('\n');
      assert.equal(size, '120x30');
      assert.equal(path.relative(pkg, loaded), path.normalize(loads));
      assert.equal(kind, 'native');
    });
  }
});

test('where no native addon loads, the WebAssembly build does; PAVONA_LAYOUT_BACKEND takes one kind', { skip: noWasm }, async (t) => {
  const cases = [
    { name: 'no native addon', binaries: { [WASM]: 'wasm' }, loads: WASM },
    { name: 'broken native addons', binaries: { [LOCAL]: 'junk', [PREBUILT]: 'junk', [WASM]: 'wasm' }, loads: WASM },
    { name: 'forced', binaries: { [PREBUILT]: nativeOnly ? 'junk' : 'good', [WASM]: 'wasm' }, env: 'wasm', loads: WASM },
  ];
  for (const { name, binaries, env, loads } of cases) {
    await t.test(name, (t) => {
      const { project, pkg } = installedCopy(t, binaries);
      const child = runIn(t, project, ['-e', `const { LayoutTree } = require('pavona_layout');${LAYOUT}`],
        env ? { PAVONA_LAYOUT_BACKEND: env } : {});
      assert.equal(child.status, 0, child.stderr);
      assert.equal(child.stderr, '', 'nothing is printed');
      const [size, loaded, kind] = child.stdout.trim().split('\n');
      assert.equal(size, '120x30');
      assert.equal(path.relative(pkg, loaded), path.normalize(loads));
      assert.equal(kind, 'wasm');
    });
  }
  await t.test('native forced where none loads', (t) => {
    const { project } = installedCopy(t, { [PREBUILT]: 'junk', [WASM]: 'wasm' });
    const child = runIn(t, project, ['-e', "require('pavona_layout')"], { PAVONA_LAYOUT_BACKEND: 'native' });
    assert.notEqual(child.status, 0);
    assert.match(child.stderr, /pavona_layout: no native addon loads on .* \(PAVONA_LAYOUT_BACKEND=native\)\. Tried:/);
    assert.doesNotMatch(child.stderr, /pavona_layout\.wasm/);
  });
});

test('when no binary loads, one error says the platform, what was tried and why, what ships, how to build', async (t) => {
  const cases = [
    { name: 'only other platforms', binaries: { 'prebuilds/os2-sparc/pavona_addon.node': 'junk' }, ships: 'os2-sparc' },
    { name: 'a broken prebuilt binary', binaries: { [PREBUILT]: 'junk' }, ships: TARGET },
    { name: 'no prebuilt binaries at all', binaries: {}, ships: 'none in this copy of the package' },
  ];
  for (const { name, binaries, ships } of cases) {
    await t.test(name, (t) => {
      const { pkg } = installedCopy(t, binaries);
      let error;
      const forced = process.env.PAVONA_LAYOUT_BACKEND;
      delete process.env.PAVONA_LAYOUT_BACKEND;
      try {
        require(path.join(pkg, 'index.js'));
      } catch (caught) {
        error = caught;
      } finally {
        if (forced !== undefined) process.env.PAVONA_LAYOUT_BACKEND = forced;
      }
      assert.ok(error instanceof Error, 'require throws');
      const lines = error.message.split('\n');
      const where = `${process.platform}-${process.arch}${libc ? ` (${libc})` : ''}`;
      assert.equal(lines[0], `pavona_layout: no addon loads on ${where} with Node.js ${process.version}. Tried:`);
      assert.ok(lines.includes(`  ${path.join(pkg, LOCAL)}: not found`), error.message);
      assert.ok(lines.includes(`  ${path.join(pkg, DEBUG)}: not found`), error.message);
      for (const file of wasmPaths(pkg)) assert.ok(lines.includes(`  ${file}: not found`), error.message);
      const prebuilt = lines.find((line) => line.startsWith(`  ${path.join(pkg, PREBUILT)}: `));
      if (binaries[PREBUILT] === 'junk') assert.doesNotMatch(prebuilt, /: not found$/);
      else assert.match(prebuilt, /: not found$/);
      assert.ok(lines.includes(`Prebuilt binaries ship for: ${ships}.`), error.message);
      assert.match(lines.at(-1), /^Build it from source with `npx pavona-layout-build` in your project \(needs cmake 3\.20 or newer, make and a C\+\+20/);
    });
  }
});

test('import gives the object require gives as its default export, with the names beside it', (t) => {
  const { project } = installedCopy(t, { [PREBUILT]: nativeOnly ? 'junk' : 'good', [WASM]: WASM_FILE ? 'wasm' : 'junk' });
  const script = `
    import pkg, { LayoutTree, toSVG } from 'pavona_layout';
    import { createRequire } from 'node:module';
    const require = createRequire(import.meta.url);
    const cjs = require('pavona_layout');
    console.log(pkg === cjs, LayoutTree === cjs.LayoutTree, toSVG === cjs.toSVG,
      require('pavona_layout/package.json').name);${LAYOUT}`;
  const child = runIn(t, project, ['--input-type=module', '-e', script]);
  assert.equal(child.status, 0, child.stderr);
  assert.deepEqual(child.stdout.split('\n').slice(0, 2), ['true true true pavona_layout', '120x30']);
});

test('no install script: the source build is a command of its own, npx pavona-layout-build', () => {
  const pkg = JSON.parse(fs.readFileSync(path.join(ROOT, 'package.json'), 'utf8'));
  for (const step of ['preinstall', 'install', 'postinstall', 'prepare']) assert.equal(pkg.scripts[step], undefined, step);
  assert.equal(pkg.bin['pavona-layout-build'], 'scripts/build.js');
  assert.match(fs.readFileSync(path.join(ROOT, 'scripts', 'build.js'), 'utf8'), /^#!\/usr\/bin\/env node\n/);
  assert.ok(pkg.files.includes('scripts/build.js'));
});

test('the source build names the first missing tool in one line', { skip: unixOnly }, async (t) => {
  const which = (name) => ['/usr/bin', '/usr/local/bin', '/bin'].map((dir) => path.join(dir, name)).find(fs.existsSync);
  const cmake = which('cmake');
  const compiler = which('c++') ?? which('g++') ?? which('clang++');
  if (!cmake || !compiler) return t.skip('needs cmake and a C++ compiler on this machine to take them away');
  const cases = [
    { tools: {}, message: /cmake is not installed \(install cmake 3\.20 or newer/ },
    { tools: { cmake }, message: /no C\+\+ compiler found \(install g\+\+ 10 or clang 14 or newer/ },
    { tools: { cmake, 'c++': compiler }, message: /make is not installed \(install make/ },
  ];
  for (const { tools, message } of cases) {
    await t.test(Object.keys(tools).join(' + ') || 'no tools', (t) => {
      const { project, pkg } = installedCopy(t, {});
      const headers = path.join('node_modules', 'node-api-headers');
      fs.cpSync(path.join(ROOT, headers), path.join(project, headers), { recursive: true });
      const bin = path.join(project, 'bin');
      fs.mkdirSync(bin);
      for (const [name, file] of Object.entries(tools)) fs.symlinkSync(file, path.join(bin, name));
      const child = runIn(t, project, [path.join(pkg, 'scripts', 'build.js')], { PATH: bin });
      assert.equal(child.status, 1);
      assert.match(child.stderr, message);
      assert.equal(child.stderr.trim().split('\n').length, 1, child.stderr);
    });
  }
});
