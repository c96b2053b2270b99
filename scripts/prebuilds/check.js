#!/usr/bin/env node
// Checks a prebuilt addon before it ships: what it needs from the machine it loads on and what it exports.
// Linux: no GLIBC_ symbol version above the floor, no libstdc++ (no GLIBCXX_ or CXXABI_ versions, not NEEDED),
// every undefined symbol either a Node-API function or versioned within the floor, only the module entry points
// exported, stripped. Windows: only system DLLs imported, only the module entry points exported, stripped.
// WebAssembly: imports Node-API, emnapi's memory copy and view, the stack check and the three WASI calls of a fatal
// diagnostic only; exports what emnapi's runtime needs; no names section.
// Usage: node scripts/prebuilds/check.js <linux-x64|linux-arm64|win32-x64|wasm32-wasi> <file>
'use strict';
const { spawnSync } = require('node:child_process');

// What Node.js 22 and later need of glibc themselves.
const GLIBC_FLOOR = '2.28';
const MODULE_SYMBOLS = new Set(require('../addon-exports').addonExports());
// Shared libraries every glibc system has; libgcc_s may be needed, libstdc++ may not.
const LINUX_LIBRARIES = /^(libc\.so\.6|libm\.so\.6|libpthread\.so\.0|libdl\.so\.2|libgcc_s\.so\.1|ld-linux-[\w-]+\.so\.[12])$/;
// Weak references of the C runtime's start files and of the C++ runtime to profiling and transactional-memory
// hooks: unresolved, they are null and never called, so they cannot stop a load.
const WEAK_HOOKS = /^(__gmon_start__|_ITM_\w+|_ZGTt\w+)$/;
const WINDOWS_DLLS = new Set(['kernel32.dll', 'msvcrt.dll']);

function tool(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  if (result.error) throw new Error(`cannot run ${command} (${result.error.message})`);
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')} failed: ${result.stderr.trim()}`);
  return result.stdout;
}

const versionParts = (version) => version.split('.').map(Number);
function newer(version, floor) {
  const [a, b] = [versionParts(version), versionParts(floor)];
  for (let i = 0; i < Math.max(a.length, b.length); i++) if ((a[i] ?? 0) !== (b[i] ?? 0)) return (a[i] ?? 0) > (b[i] ?? 0);
  return false;
}

// nm -D lines: "<address> <type> <name>[@<version>]" for defined symbols, "<type> <name>[@<version>]" else.
function dynamicSymbols(file) {
  return tool('nm', ['-D', file])
    .split('\n')
    .filter(Boolean)
    .map((line) => {
      const [type, symbol] = line.trim().split(/\s+/).slice(-2);
      const [name, version] = symbol.split(/@+/);
      return { type, name, version };
    });
}

function checkLinux(file) {
  const problems = [];
  const needed = [...tool('readelf', ['-d', file]).matchAll(/\(NEEDED\)\s+Shared library: \[([^\]]+)\]/g)].map((m) => m[1]);
  for (const library of needed) if (!LINUX_LIBRARIES.test(library)) problems.push(`needs ${library}`);
  if (/\.symtab\b/.test(tool('readelf', ['-S', '-W', file]))) problems.push('is not stripped (has .symtab)');
  let floor = '0';
  const exported = [];
  for (const { type, name, version } of dynamicSymbols(file)) {
    const glibc = version?.startsWith('GLIBC_') ? version.slice('GLIBC_'.length) : undefined;
    if (glibc !== undefined) {
      if (newer(glibc, floor)) floor = glibc;
      if (newer(glibc, GLIBC_FLOOR)) problems.push(`needs ${name}@${version}, newer than GLIBC_${GLIBC_FLOOR}`);
    } else if (version !== undefined && !version.startsWith('GCC_')) {
      problems.push(`needs ${name}@${version}, neither glibc nor libgcc_s`);
    }
    if (type !== 'U' && type !== 'w' && type !== 'v') {
      exported.push(name);
    } else if (version === undefined) {
      const nodeApi = /^(napi|node_api)_\w+$/.test(name);
      const weakHook = type !== 'U' && WEAK_HOOKS.test(name);
      if (!nodeApi && !weakHook) problems.push(`needs ${name}, an unversioned symbol that is not Node-API`);
    }
  }
  problems.push(...exportProblems(exported));
  return { problems, facts: { 'glibc floor': floor, needs: needed.join(' '), exports: exported.join(' ') } };
}

function exportProblems(exported) {
  const problems = exported.filter((name) => !MODULE_SYMBOLS.has(name)).map((name) => `exports ${name}`);
  if (!exported.includes('napi_register_module_v1')) problems.push('does not export napi_register_module_v1');
  return problems;
}

function checkWindows(file) {
  const problems = [];
  const dump = tool('x86_64-w64-mingw32-objdump', ['-p', file]);
  const imported = [...dump.matchAll(/^\s*DLL Name: (\S+)/gm)].map((m) => m[1]);
  for (const dll of imported) if (!WINDOWS_DLLS.has(dll.toLowerCase())) problems.push(`imports ${dll}`);
  const exportTable = (dump.split('[Ordinal/Name Pointer] Table')[1] ?? '').split(/\n\s*\n/)[0];
  const exported = [...exportTable.matchAll(/^\s*\[\s*\d+\]\s+(\S+)/gm)].map((m) => m[1]);
  problems.push(...exportProblems(exported));
  const symbols = spawnSync('x86_64-w64-mingw32-nm', [file], { encoding: 'utf8' });
  if (symbols.stdout.trim() !== '') problems.push('is not stripped (has a symbol table)');
  return { problems, facts: { imports: imported.join(' '), exports: exported.join(' ') } };
}

// What the WebAssembly build may import (module, name) and must export.
const WASM_IMPORT = /^(napi|node_api)_\w+$/;
const WASM_OTHER_IMPORTS = new Set(['emnapi.emnapi_sync_memory', 'emnapi.emnapi_create_memory_view', 'pavona.ensure_stack', 'wasi_snapshot_preview1.fd_write',
  'wasi_snapshot_preview1.fd_seek', 'wasi_snapshot_preview1.fd_close']);
const WASM_EXPORTS = ['memory', '__stack_pointer', '_initialize', '__indirect_function_table',
  'node_api_module_get_api_version_v1', 'napi_register_wasm_v1', 'malloc', 'free'];

function checkWasm(file) {
  const problems = [];
  const module = new WebAssembly.Module(require('node:fs').readFileSync(file));
  const imports = WebAssembly.Module.imports(module);
  for (const { module: from, name } of imports) {
    if (!(from === 'napi' && WASM_IMPORT.test(name)) && !WASM_OTHER_IMPORTS.has(`${from}.${name}`)) {
      problems.push(`imports ${from}.${name}`);
    }
  }
  const exported = WebAssembly.Module.exports(module).map(({ name }) => name);
  for (const name of exported) if (!WASM_EXPORTS.includes(name)) problems.push(`exports ${name}`);
  for (const name of WASM_EXPORTS) if (!exported.includes(name)) problems.push(`does not export ${name}`);
  if (WebAssembly.Module.customSections(module, 'name').length > 0) problems.push('is not stripped (has a name section)');
  return { problems, facts: { imports: `${imports.length} functions`, exports: exported.join(' ') } };
}

function check(target, file) {
  if (target === 'wasm32-wasi') return checkWasm(file);
  return target.startsWith('win32-') ? checkWindows(file) : checkLinux(file);
}

module.exports = { check, GLIBC_FLOOR };

if (require.main === module) {
  const [target, file] = process.argv.slice(2);
  if (!file) {
    console.error('usage: node scripts/prebuilds/check.js <linux-x64|linux-arm64|win32-x64> <file>');
    process.exit(2);
  }
  const { problems, facts } = check(target, file);
  for (const [name, value] of Object.entries(facts)) console.log(`${target}: ${name}: ${value}`);
  for (const problem of problems) console.error(`${target}: ${file} ${problem}`);
  process.exit(problems.length > 0 ? 1 : 0);
}
