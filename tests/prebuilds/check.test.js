'use strict';
// The check of prebuilt binaries on small shared libraries built here, each with one fault that has let a
// binary through that then fails to load somewhere: a newer glibc symbol, an unversioned undefined symbol,
// libstdc++, an extra export, a symbol table.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { check } = require('../../scripts/prebuilds/check.js');

const compiler = ['cc', 'gcc', 'clang'].find((name) => spawnSync(name, ['--version']).status === 0);
const linux = process.platform === 'linux';

// A module entry that calls Node-API and the C library, as every addon does.
const ENTRY = `#include <stdlib.h>
  typedef struct napi_env__* napi_env; typedef struct napi_value__* napi_value;
  int napi_create_object(napi_env env, napi_value* result);
  __attribute__((visibility("default"))) napi_value napi_register_module_v1(napi_env env, napi_value exports) {
    napi_value object; napi_create_object(env, &object); free(malloc(8)); return object ? object : exports; }`;
const EXPORTS = 'napi_register_module_v1';

const CASES = [
  { name: 'a clean addon', source: '', problems: [] },
  {
    name: 'both module entry points',
    source: '__attribute__((visibility("default"))) int node_api_module_get_api_version_v1(void) { return 10; }',
    exports: `${EXPORTS} node_api_module_get_api_version_v1`,
    problems: [],
  },
  {
    name: 'a glibc symbol newer than the floor',
    source: 'unsigned draw(void) { return arc4random(); }',
    problems: [/needs arc4random@GLIBC_2\.\d+, newer than GLIBC_2\.28/],
    needs: 'arc4random (glibc 2.36)',
  },
  {
    name: 'an unversioned undefined symbol',
    source: 'extern int __libc_single_threaded_probe; int probe(void) { return __libc_single_threaded_probe; }',
    problems: [/needs __libc_single_threaded_probe, an unversioned symbol that is not Node-API/],
  },
  { name: 'libstdc++', source: '', flags: ['-Wl,--no-as-needed', '-lstdc++'], problems: [/needs libstdc\+\+\.so\.6/] },
  {
    name: 'an extra export',
    source: '__attribute__((visibility("default"))) int pavona_extra(void) { return 1; }',
    exports: `${EXPORTS} pavona_extra`,
    problems: [/exports pavona_extra/],
  },
  { name: 'a symbol table', source: '', strip: false, problems: [/is not stripped/] },
];

const skip = (!linux || !compiler) && 'needs Linux and a C compiler';

test('the check of a Linux prebuilt binary fails on each fault and passes a clean one', { skip }, async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-check-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  for (const { name, source, flags = [], strip = true, exports = EXPORTS, problems, needs } of CASES) {
    await t.test(name, (t) => {
      const base = path.join(dir, name.replace(/\W+/g, '-'));
      fs.writeFileSync(`${base}.c`, `${ENTRY}\n${source}\n`);
      fs.writeFileSync(`${base}.map`, `{ global: ${exports.split(' ').join('; ')}; local: *; };\n`);
      const args = ['-shared', '-fPIC', '-O0', '-fvisibility=hidden', `${base}.c`, '-o', `${base}.so`,
        `-Wl,--version-script=${base}.map`, ...(strip ? ['-s'] : []), ...flags];
      const build = spawnSync(compiler, args, { encoding: 'utf8' });
      if (build.status !== 0 && needs) return t.skip(`this machine's C library lacks ${needs}`);
      assert.equal(build.status, 0, build.stderr);
      const found = check('linux-x64', `${base}.so`).problems;
      assert.equal(found.length, problems.length, found.join('\n'));
      problems.forEach((pattern, i) => assert.match(found[i], pattern));
    });
  }
});
