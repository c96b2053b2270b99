'use strict';
// The package as users get it: which binary the loader picks, the one error when none loads, the ES module
// entry, the install step with and without a fitting prebuilt binary, and the source build's one-line reports.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
require('../../index.js');
const { platformTarget } = require('../../native.js');

const ROOT = path.join(__dirname, '..', '..');
// The addon file this suite runs on: a local build or the prebuilt binary index.js chose.
const ADDON = Object.keys(require.cache).find((file) => file.endsWith('.node'));
const { libc, target: TARGET } = platformTarget();
const LOCAL = 'build/pavona_addon.node';
const PREBUILT = `prebuilds/${TARGET}/pavona_addon.node`;
const PACKAGE_FILES = ['package.json', 'index.js', 'index.mjs', 'native.js', 'lib', 'scripts/install.js', 'scripts/build.js'];
const unixOnly = process.platform === 'win32' && 'the source build runs on Unix-like systems';

// An installed copy of the package in node_modules/pavona_layout of an empty project, with binaries at the
// given paths of the package: 'good' is the working addon, 'junk' a file that is no shared library.
function installedCopy(t, binaries) {
  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-installed-'));
  t.after(() => fs.rmSync(project, { recursive: true, force: true }));
  const pkg = path.join(project, 'node_modules', 'pavona_layout');
  for (const file of PACKAGE_FILES) fs.cpSync(path.join(ROOT, file), path.join(pkg, file), { recursive: true });
  for (const [file, kind] of Object.entries(binaries)) {
    fs.mkdirSync(path.dirname(path.join(pkg, file)), { recursive: true });
    if (kind === 'good') fs.copyFileSync(ADDON, path.join(pkg, file));
    else fs.writeFileSync(path.join(pkg, file), 'not a shared library\n');
  }
  return { project, pkg };
}

// Runs node in the project with a PATH that finds no tools (no cmake, no compiler, no make) unless env gives one.
function runIn(t, project, args, env = {}) {
  const bare = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-path-'));
  t.after(() => fs.rmSync(bare, { recursive: true, force: true }));
  const childEnv = { ...process.env, PATH: bare, ...env };
  delete childEnv.CXX;
  return spawnSync(process.execPath, args, { cwd: project, encoding: 'utf8', env: childEnv });
}

// Lays out one box and prints its size, then the addon file that was loaded.
const LAYOUT = `
  const tree = new LayoutTree();
  const root = tree.createNode({ width: { value: 120, unit: 'px' }, height: { value: 30, unit: 'px' } });
  tree.computeLayout(root, 500);
  const box = tree.getLayout(root);
  console.log(box.width + 'x' + box.height);
  console.log(Object.keys(require.cache).find((file) => file.endsWith('.node')));`;

test('the loader takes the first binary that loads: a local build before the prebuilt one', async (t) => {
  const cases = [
    { name: 'prebuilt only', binaries: { [PREBUILT]: 'good' }, loads: PREBUILT },
    { name: 'local build and prebuilt', binaries: { [LOCAL]: 'good', [PREBUILT]: 'good' }, loads: LOCAL },
    { name: 'broken local build', binaries: { [LOCAL]: 'junk', [PREBUILT]: 'good' }, loads: PREBUILT },
  ];
  for (const { name, binaries, loads } of cases) {
    await t.test(name, (t) => {
      const { project, pkg } = installedCopy(t, binaries);
      const child = runIn(t, project, ['-e', `const { LayoutTree } = require('pavona_layout');${LAYOUT}`]);
      assert.equal(child.status, 0, child.stderr);
      const [size, loaded] = child.stdout.trim().split('\n');
      assert.equal(size, '120x30');
      assert.equal(path.relative(pkg, loaded), path.normalize(loads));
    });
  }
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
      try {
        require(path.join(pkg, 'index.js'));
      } catch (caught) {
        error = caught;
      }
      assert.ok(error instanceof Error, 'require throws');
      const lines = error.message.split('\n');
      const where = `${process.platform}-${process.arch}${libc ? ` (${libc})` : ''}`;
      assert.equal(lines[0], `pavona_layout: no native addon loads on ${where} with Node.js ${process.version}. Tried:`);
      assert.ok(lines.includes(`  ${path.join(pkg, LOCAL)}: not found`), error.message);
      const prebuilt = lines.find((line) => line.startsWith(`  ${path.join(pkg, PREBUILT)}: `));
      if (binaries[PREBUILT] === 'junk') assert.doesNotMatch(prebuilt, /: not found$/);
      else assert.match(prebuilt, /: not found$/);
      assert.ok(lines.includes(`Prebuilt binaries ship for: ${ships}.`), error.message);
      assert.match(lines.at(-1), /^Build it from source with `npm rebuild pavona_layout` \(needs cmake 3\.20 or newer, make and a C\+\+20/);
    });
  }
});

test('import gives the object require gives as its default export, with the names beside it', (t) => {
  const { project } = installedCopy(t, { [PREBUILT]: 'good' });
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

test('install: a prebuilt binary that loads needs no tools; else a missing tool is named in one line', { skip: unixOnly }, async (t) => {
  const cases = [
    {
      name: 'fitting prebuilt binary',
      binaries: { [PREBUILT]: 'good' },
      status: 0,
      stdout: `using the prebuilt binary prebuilds/${TARGET}/`,
    },
    { name: 'broken prebuilt binary', binaries: { [PREBUILT]: 'junk' }, status: 1, stderr: /cmake is not installed/ },
    {
      name: 'forced source build',
      binaries: { [PREBUILT]: 'good' },
      env: { npm_config_build_from_source: 'true' },
      status: 1,
      stderr: /cmake is not installed/,
    },
  ];
  for (const { name, binaries, env, status, stdout, stderr } of cases) {
    await t.test(name, (t) => {
      const { project, pkg } = installedCopy(t, binaries);
      const child = runIn(t, project, [path.join(pkg, 'scripts', 'install.js')], env);
      assert.equal(child.status, status, child.stderr);
      if (stdout) assert.equal(child.stdout, `pavona_layout: ${stdout}\n`);
      if (stderr) assert.match(child.stderr, stderr);
      if (stderr) assert.equal(child.stderr.trim().split('\n').length, 1, child.stderr);
    });
  }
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
