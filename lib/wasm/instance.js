'use strict';
// Instantiates the WebAssembly build of the addon (pavona_addon.wasm) under emnapi's Node-API and returns its
// module object: { LayoutTree }, the same surface as the native addon's. Shared by the Node.js loader
// (native.js) and the browser entries (lib/wasm/browser-instance.mjs); synchronous, so that require() and import stay synchronous.
const { instantiateNapiModuleSync } = require('@emnapi/core/dist/emnapi-core.cjs.min');
const { getDefaultContext } = require('@emnapi/runtime/dist/emnapi.cjs.min');

// The only WASI calls the module makes: writing a fatal diagnostic to standard error (and the C library's
// seek and close of that stream). Nothing else of the system is reachable from the module.
function wasiImports(getMemory) {
  const ERRNO_BADF = 8;
  let line = '';
  const print = (text) => {
    line += text;
    const end = line.lastIndexOf('\n');
    if (end < 0) return;
    const complete = line.slice(0, end);
    line = line.slice(end + 1);
    if (typeof process === 'object' && process?.stderr?.write) process.stderr.write(`${complete}\n`);
    else console.error(complete);
  };
  return {
    fd_write(fd, iovs, count, written) {
      if (fd !== 1 && fd !== 2) return ERRNO_BADF;
      const view = new DataView(getMemory().buffer);
      const decoder = new TextDecoder();
      let total = 0;
      for (let i = 0; i < count; i++) {
        const base = view.getUint32(iovs + i * 8, true);
        const length = view.getUint32(iovs + i * 8 + 4, true);
        print(decoder.decode(new Uint8Array(getMemory().buffer, base, length)));
        total += length;
      }
      view.setUint32(written, total, true);
      return 0;
    },
    fd_seek: () => ERRNO_BADF,
    fd_close: () => ERRNO_BADF,
  };
}

// Returns when the stack that JavaScript and the module share has room for a further `bytes` of calls, and
// otherwise throws the RangeError of a stack overflow: a call that spreads that many bytes of arguments either
// fits or throws before it starts. The module asks before a deep layout (src/engine/deep_stack_wasm.cpp),
// before it has changed anything: a layout that ran out of stack half way would leave its tree half laid
// out. The error passes out of the module like any stack overflow (see guardedTable). A C stack frame of the
// module takes a few times the bytes of its frame on the shared stack: an eighth of what it asks is probed.
// Reflect.apply and Math.max as they were when the module loaded: a script that replaces them changes nothing.
const PROBE_SHARE = 8;
const { apply } = Reflect;
const { max } = Math;
function ensureStack(bytes) {
  const count = Math.ceil(bytes / PROBE_SHARE / 8);
  apply(max, null, new Array(count).fill(0));
}

// The table through which emnapi finds the module's callbacks (the methods, the constructor, finalizers),
// each wrapped so that an exception that leaves the module without returning through its frames (a RangeError
// when the shared stack runs out) leaves nothing astray behind it:
// - the C stack pointer: otherwise the module's next call would start below the abandoned frames and, after
//   a few, far outside its stack;
// - emnapi's handle scopes: a stack overflow inside emnapi's own bookkeeping of a nested call (opening or
//   closing its scope) leaves a scope open or its count off, and emnapi then stops the outer call with
//   "open_handle_scopes != open_handle_scopes_before". The module opens no scopes of its own, so when a
//   callback ends, the scopes are as they were when it began.
function guardedTable(table, stackPointer, context) {
  const { envStore, scopeStore } = context;
  const guarded = new Map();
  const view = Object.create(WebAssembly.Table.prototype);
  const restoreScopes = (scope, envObject, open) => {
    while (scopeStore.currentScope !== scope && scopeStore.currentScope?.parent != null) {
      const leaked = scopeStore.currentScope;
      scopeStore.currentScope = leaked.parent;
      leaked.dispose();
    }
    if (envObject !== undefined && envObject.openHandleScopes !== open) envObject.openHandleScopes = open;
  };
  view.get = (index) => {
    let callback = guarded.get(index);
    if (callback === undefined) {
      const target = table.get(index);
      callback =
        target === null
          ? null
          : // Methods and the constructor take (env, callback info), finalizers (env, data, hint).
            function (env, second, third) {
              const saved = stackPointer.value;
              const scope = scopeStore.currentScope;
              const envObject = envStore.get(env);
              const open = envObject?.openHandleScopes;
              try {
                return target(env, second, third);
              } catch (error) {
                stackPointer.value = saved;
                throw error;
              } finally {
                if (scopeStore.currentScope !== scope || envObject?.openHandleScopes !== open) {
                  restoreScopes(scope, envObject, open);
                }
              }
            };
      guarded.set(index, callback);
    }
    return callback;
  };
  return view;
}

// Six of emnapi's Node-API functions, without the typed arrays that each of its calls makes (a DataView for
// the writes, and for ToUint32 a Uint32Array): every method of the module makes several of these calls. The
// same steps as emnapi's own (lookups, checks, conversion, writes, status), on the same stores of its
// context; anything else (a null argument, a value that is not a number, a misaligned address, a pending
// exception) goes to emnapi's own function, which reports it. Left as emnapi's where its context lacks the
// stores.
function leanNodeApi(imports, context, getMemory) {
  const { envStore, handleStore, refStore, scopeStore } = context;
  if (![envStore, handleStore, refStore, scopeStore].every((store) => typeof store?.get === 'function')) return;
  let buffer = null;
  let bytes = null;
  let words = null;
  let doubles = null;
  const views = () => {
    const current = getMemory().buffer;
    if (current !== buffer) {
      buffer = current;
      bytes = new Uint8Array(current);
      words = new Uint32Array(current);
      doubles = new Float64Array(current);
    }
  };
  const aligned = (...addresses) => addresses.every((address) => address % 4 === 0);
  const number = (original, size, write) =>
    function (env, value, result) {
      if (!env || !value || !result || result % size !== 0) return original(env, value, result);
      const { value: given } = handleStore.get(value);
      if (typeof given !== 'number') return original(env, value, result);
      const envObject = envStore.get(env);
      envObject.checkGCAccess();
      views();
      write(result >>> 0, given);
      return envObject.clearLastError();
    };
  const { napi } = imports;
  napi.napi_get_value_uint32 = number(napi.napi_get_value_uint32, 4, (at, given) => (words[at >>> 2] = given >>> 0));
  napi.napi_get_value_double = number(napi.napi_get_value_double, 8, (at, given) => (doubles[at >>> 3] = given));
  const referenceValue = napi.napi_get_reference_value;
  napi.napi_get_reference_value = function (env, ref, result) {
    if (!env || !ref || !result || result % 4 !== 0) return referenceValue(env, ref, result);
    const envObject = envStore.get(env);
    envObject.checkGCAccess();
    const handle = refStore.get(ref).get(envObject);
    views();
    words[(result >>> 0) >>> 2] = handle;
    return envObject.clearLastError();
  };
  const strictEquals = napi.napi_strict_equals;
  napi.napi_strict_equals = function (env, lhs, rhs, result) {
    if (!env || !lhs || !rhs || !result) return strictEquals(env, lhs, rhs, result);
    const envObject = envStore.get(env);
    envObject.checkGCAccess();
    if (!envObject.tryCatch.isEmpty() || !envObject.canCallIntoJs()) return strictEquals(env, lhs, rhs, result);
    envObject.clearLastError();
    const same = handleStore.get(lhs).value === handleStore.get(rhs).value;
    views();
    bytes[result >>> 0] = same ? 1 : 0;
    return envObject.getReturnStatus();
  };
  // Calls of no argument or one (the embedded programs'), with `apply` as it was when the module loaded.
  const callFunction = napi.napi_call_function;
  napi.napi_call_function = function (env, recv, func, argc, argv, result) {
    const envObject = env && recv && func && argc <= 1 && (argc === 0 || argv) && aligned(argv, result) && envStore.get(env);
    if (!envObject) return callFunction(env, recv, func, argc, argv, result);
    envObject.checkGCAccess();
    const target = handleStore.get(func).value;
    if (!envObject.tryCatch.isEmpty() || !envObject.canCallIntoJs() || typeof target !== 'function') {
      return callFunction(env, recv, func, argc, argv, result);
    }
    envObject.clearLastError();
    try {
      views();
      const args = argc === 0 ? [] : [handleStore.get(words[argv >>> 2]).value];
      const returned = apply(target, handleStore.get(recv).value, args);
      if (result) {
        const id = envObject.ensureHandleId(returned);
        views();
        words[result >>> 2] = id;
      }
      return envObject.clearLastError();
    } catch (error) {
      envObject.tryCatch.setError(error);
      return envObject.setLastError(10);
    }
  };
  const callbackInfo = napi.napi_get_cb_info;
  napi.napi_get_cb_info = function (env, cbinfo, argc, argv, thisArg, data) {
    if (!env || !cbinfo || (argv && !argc) || !aligned(argc, argv, thisArg, data)) {
      return callbackInfo(env, cbinfo, argc, argv, thisArg, data);
    }
    const envObject = envStore.get(env);
    const info = scopeStore.get(cbinfo).callbackInfo;
    views();
    const { args } = info;
    if (argv) {
      const wanted = words[argc >>> 2];
      const given = wanted < args.length ? wanted : args.length;
      let i = 0;
      for (; i < given; i++) words[(argv >>> 2) + i] = envObject.ensureHandleId(args[i]);
      for (; i < wanted; i++) words[(argv >>> 2) + i] = 1;
    }
    if (argc) words[argc >>> 2] = args.length;
    if (thisArg) words[thisArg >>> 2] = envObject.ensureHandleId(info.thiz);
    if (data) words[data >>> 2] = info.data;
    return envObject.clearLastError();
  };
}

// The number of calls into the module that are running now: frames named CALL_FRAME on the stack, read in a
// realm of its own, whose Error no script reaches (a script's stackTraceLimit or prepareStackTrace change
// nothing, and a termination in the middle leaves nothing changed). Undefined where there is no such realm
// (a page, where a termination ends the whole worker) or the stack has no room for the count.
const CALL_FRAME = 'pavonaCallIntoModule';
const runningCalls = (() => {
  try {
    const vm = globalThis.process?.getBuiltinModule?.('node:vm');
    if (typeof vm?.runInNewContext !== 'function') return () => undefined;
    const count = vm.runInNewContext(`
      Error.stackTraceLimit = Infinity;
      Error.prepareStackTrace = (_, sites) => sites;
      (name) => {
        const holder = {};
        Error.captureStackTrace(holder);
        const sites = holder.stack;
        let count = 0;
        for (let i = 0; i < sites.length; i++) if (sites[i].getFunctionName() === name) count++;
        return count;
      }`)
      .bind(null, CALL_FRAME);
    // A stack that runs out in the count throws that realm's RangeError: the count is then unknown, and the
    // call goes on to run out of stack in this realm's code.
    return () => {
      try {
        return count();
      } catch {
        return undefined;
      }
    };
  } catch {
    return () => undefined;
  }
})();

// emnapi's entry of every call into the module (a method, the constructor, a finalizer), with a record of
// what each running call found when it began. The termination of execution (worker.terminate(), a vm
// timeout) unwinds through the module and through emnapi without running a catch or a finally: the calls it
// cut short leave the C stack pointer below their frames, their handle scopes open (and emnapi's count of
// them), and an exception that the module had caught pending, which emnapi would throw from the next call as
// if it were that call's own. So when a call begins while records are kept, the stack says which of those
// calls still run (a getter of a running call may call the module again); those that do not were cut short,
// and what they left is undone before the new call is counted: the stack pointer, the scopes and the count
// as the first of them found them, no exception pending.
function repairAbandonedCalls(envObject, context, stackPointer) {
  const { scopeStore, handleStore } = context;
  // Bound as it was: a call makes no array of arguments, and a script that replaces call or apply changes nothing.
  const callIntoModule = envObject.callIntoModule.bind(envObject);
  // What each running call found when it began, by depth: the C stack pointer, its own scope, the count.
  const pointers = [];
  const scopes = [];
  const counts = [];
  let depth = 0;
  const repair = (running) => {
    depth = running;
    stackPointer.value = pointers[running];
    envObject.tryCatch.reset();
    envObject.clearLastError();
    // The scope that the new call was given sits above those of the calls cut short: it is given one in the
    // place of the first of them instead.
    const given = scopeStore.currentScope;
    const { thiz, data, args, fn } = given.callbackInfo;
    const before = scopes[running].parent;
    while (scopeStore.currentScope !== before && scopeStore.currentScope.parent != null) {
      const left = scopeStore.currentScope;
      scopeStore.currentScope = left.parent;
      left.dispose();
    }
    const scope = scopeStore.openScope(handleStore);
    Object.assign(scope.callbackInfo, { thiz, data, args, fn });
    envObject.openHandleScopes = counts[running];
    scopes.length = running;
    return scope;
  };
  envObject.callIntoModule = {
    [CALL_FRAME](call, onException) {
      let scope = null;
      if (depth > 0) {
        const running = runningCalls();
        if (running !== undefined && running - 1 < depth) scope = repair(running - 1);
      }
      const index = depth++;
      pointers[index] = stackPointer.value;
      scopes[index] = scopeStore.currentScope;
      counts[index] = envObject.openHandleScopes;
      try {
        return callIntoModule(call, onException);
      } finally {
        depth = index;
        scopes[index] = null;
        if (scope !== null) {
          const info = scope.callbackInfo;
          info.thiz = info.args = info.fn = undefined;
          info.data = 0;
        }
      }
    },
  }[CALL_FRAME];
}

// emnapi's napi_create_string_utf8 throws when the text is longer than the longest JavaScript string (the
// decoder's error, or a RangeError), out through the module's frames, which then never return. Node.js
// returns napi_generic_failure with nothing pending, and the module cuts its message to fit: the same here.
function stringsWithinLimits(imports, context) {
  const { napi } = imports;
  const create = napi.napi_create_string_utf8;
  const GENERIC_FAILURE = 9;
  napi.napi_create_string_utf8 = function (env, str, length, result) {
    try {
      return create(env, str, length, result);
    } catch (error) {
      const tooLong =
        error?.code === 'ERR_STRING_TOO_LONG' || (error instanceof RangeError && /string length/i.test(error.message));
      const envObject = tooLong && env ? context.envStore.get(env) : undefined;
      if (envObject === undefined) throw error;
      return envObject.setLastError(GENERIC_FAILURE);
    }
  };
}

function instantiate(bytes, filename) {
  let memory = null;
  let exports = null;
  const context = getDefaultContext();
  // The module's environment is made while it is instantiated: its calls are guarded from the first.
  const { createEnv } = context;
  context.createEnv = function (...args) {
    const envObject = apply(createEnv, this, args);
    if (exports !== null) repairAbandonedCalls(envObject, context, exports.__stack_pointer);
    return envObject;
  };
  let napiModule;
  try {
    ({ napiModule } = instantiateNapiModuleSync(bytes, {
      context,
      filename,
      overwriteImports(imports) {
        imports.wasi_snapshot_preview1 = wasiImports(() => memory);
        imports.pavona = { ensure_stack: ensureStack };
        leanNodeApi(imports, context, () => memory);
        stringsWithinLimits(imports, context);
        return imports;
      },
      getTable: (exports) => guardedTable(exports.__indirect_function_table, exports.__stack_pointer, context),
      beforeInit({ instance }) {
        ({ exports } = instance);
        memory = exports.memory;
        exports._initialize();
      },
    }));
  } finally {
    context.createEnv = createEnv;
  }
  return napiModule.exports;
}

module.exports = { instantiate };
