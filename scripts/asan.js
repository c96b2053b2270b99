#!/usr/bin/env node
// Builds the C++ tests and the addon with clang, AddressSanitizer (with
// LeakSanitizer) and UndefinedBehaviorSanitizer into build-asan/, runs the
// C++ tests, then the JavaScript robustness tests against that addon.
// Usage: npm run test:asan
'use strict';
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const buildDir = path.join(root, 'build-asan');
const headers = require('node-api-headers').include_dir;

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { cwd: root, stdio: 'inherit', ...options });
  if (result.error) {
    console.error(`test:asan: cannot run ${command} (${result.error.message})`);
    process.exit(1);
  }
  if (result.status !== 0) process.exit(result.status ?? 1);
  return result;
}

const clang = ['clang++', 'clang++-14'].find((name) => spawnSync(name, ['--version']).status === 0);
if (clang === undefined) {
  console.error('test:asan: needs clang++ and its sanitizer runtimes (Debian: clang, libclang-rt-14-dev)');
  process.exit(1);
}
run('cmake', ['-S', root, '-B', buildDir, `-DCMAKE_CXX_COMPILER=${clang}`, '-DCMAKE_BUILD_TYPE=RelWithDebInfo',
  '-DPAVONA_SANITIZE=ON', '-DPAVONA_BUILD_TESTS=ON', `-DNODE_API_HEADERS_DIR=${headers}`]);
run('cmake', ['--build', buildDir, '--parallel', '6']);

const sanitizerOptions = {
  ASAN_OPTIONS: 'detect_leaks=1:abort_on_error=1:strict_string_checks=1',
  UBSAN_OPTIONS: 'print_stacktrace=1:halt_on_error=1',
};
run('ctest', ['--test-dir', buildDir, '--output-on-failure', '--parallel', '4'], {
  env: { ...process.env, ...sanitizerOptions },
});

// Node.js itself is not instrumented: the sanitizer runtime is preloaded so
// that the addon's checks work, and LeakSanitizer looks at the whole process
// when it exits. A small quarantine of freed memory keeps the memory figures
// of robust-memory.test.js meaningful (the default 256 MiB fills up slowly). The deep chains are left to the C++ tests above: a million
// nodes under ASan costs minutes and gigabytes.
const runtime = spawnSync(clang, ['-print-file-name=libclang_rt.asan-x86_64.so']).stdout.toString().trim();
run(process.execPath, ['--expose-gc', '--test', 'tests/js/robust.test.js', 'tests/js/worker.test.js',
  'tests/js/robust-memory.test.js'], {
  env: {
    ...process.env,
    ...sanitizerOptions,
    ASAN_OPTIONS: `${sanitizerOptions.ASAN_OPTIONS}:quarantine_size_mb=16`,
    LD_PRELOAD: runtime,
    PAVONA_ADDON: path.join(buildDir, 'pavona_addon.node'),
  },
});
console.log('test:asan: the C++ tests and the JavaScript robustness tests ran clean under ASan, LSan and UBSan');
