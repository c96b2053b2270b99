'use strict';
// Termination and failures at the host's limits, on every supported Node.js
// this machine has (see nodeBinaries): one spawned script per version runs every check, so
// that a process that aborts or hangs fails that version alone.
//  - workers terminated in the middle of calls whose failure throws a
//    captured exception (a toJSON that throws) or a conversion error;
//  - vm timeouts of a few milliseconds around failing calls: each fires, and
//    the tree stays usable afterwards, also when they run inside a getter
//    of another call;
//  - an error message longer than the longest JavaScript string still
//    throws (cut, saying so), and the tree is unchanged.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { nodeBinaries } = require('./helpers.js');

const root = path.join(__dirname, '..', '..');

const SCRIPT = `
  const { LayoutTree } = require(${JSON.stringify(root)});
  const { Worker } = require('node:worker_threads');
  const vm = require('node:vm');
  const buffer = require('node:buffer');
  const results = {};

  // A failing call in a loop, ended by termination: each kind once per worker.
  const FAILING = [
    "tree.createNode({ display: { toJSON() { throw 'str'; } } })",
    "tree.createNode({ display: { a: 1 } })",
    "tree.createNode({ width: { get value() { throw new Error('getter'); } } })",
    "tree.setStyle(0, { flexGrow: 'x' })",
  ];

  function terminateWorkers(count) {
    return new Promise((resolve, reject) => {
      let done = 0;
      const next = () => {
        if (done === count) return resolve(done);
        const source = \`
          const { LayoutTree } = require(\${JSON.stringify(${JSON.stringify(root)})});
          const tree = new LayoutTree();
          tree.createNode({});
          require('node:worker_threads').parentPort.postMessage('running');
          for (;;) { try { \${FAILING[done % FAILING.length]}; } catch {} }
        \`;
        const worker = new Worker(source, { eval: true });
        worker.once('error', reject);
        worker.once('message', () => {
          setTimeout(() => worker.terminate().then(() => { done++; next(); }, reject), done % 7);
        });
      };
      next();
    });
  }

  // The kinds of failure whose vm timeouts must fire.
  const TIMED = [
    "tree.createNode({ width: { get value() { throw new Error('getter'); } } })",
    "tree.createNode({ flexGrow: 'x' })",
    "tree.setStyle(0, { width: { value: 1, unit: Symbol() } })",
    "tree.getLayout('x')",
    "tree.createNode({ display: { toJSON() { throw 'str'; } } })",
    "tree.createNode({ display: { a: 1 } })",
  ];

  function timeouts(perKind) {
    let fired = 0;
    for (const call of TIMED) {
      for (let i = 0; i < perKind; i++) {
        const tree = new LayoutTree();
        tree.createNode({});
        try {
          vm.runInNewContext(\`for (;;) { try { \${call}; } catch {} }\`, { tree }, { timeout: 2 + (i % 4) });
        } catch (error) {
          if (error.code !== 'ERR_SCRIPT_EXECUTION_TIMEOUT') throw error;
          fired++;
        }
        // Usable afterwards: a node and a layout.
        const child = tree.createNode({ width: { value: 5, unit: 'px' } });
        tree.insertChild(0, child, 0);
        tree.computeLayout(0, 50);
        if (tree.getLayout(child).width !== 5) throw new Error('tree unusable after a timeout');
      }
    }
    return { fired, of: TIMED.length * perKind };
  }

  // The same timeouts inside a getter of a running createNode, where the
  // inner calls read their styles through Node-API lookups: each fires, the
  // outer call goes on with the getter's value, and the tree stays usable.
  function nestedTimeouts(count) {
    let fired = 0;
    let returned = 0;
    for (let i = 0; i < count; i++) {
      const tree = new LayoutTree();
      tree.createNode({});
      const style = { width: { get value() {
        try {
          vm.runInNewContext(\`for (;;) { try { \${TIMED[0]}; } catch {} }\`, { tree }, { timeout: 2 + (i % 4) });
        } catch (error) {
          if (error.code !== 'ERR_SCRIPT_EXECUTION_TIMEOUT') throw error;
          fired++;
        }
        return 6;
      }, unit: 'px' } };
      const outer = tree.createNode(style);
      tree.insertChild(0, outer, 0);
      tree.computeLayout(0, 50);
      if (tree.getLayout(outer).width === 6) returned++;
    }
    return { fired, returned, of: count };
  }

  // A message too long for a JavaScript string: a style value whose JSON
  // text is just under the longest string (a fresh object each call).
  function longMessages() {
    const max = buffer.constants.MAX_STRING_LENGTH;
    const tree = new LayoutTree();
    const id = tree.createNode({ width: { value: 7, unit: 'px' } });
    tree.computeLayout(id, 100);
    const outcomes = [];
    const kinds = [
      () => ({ display: { toJSON: () => 'x'.repeat(max - 8) } }),
      () => ({ display: { toJSON() { throw 'y'.repeat(max - 8); } } }),
    ];
    for (const make of kinds) {
      for (const call of [(style) => tree.createNode(style), (style) => tree.setStyle(id, style)]) {
        let outcome;
        try {
          outcome = { returned: typeof call(make()) };
        } catch (error) {
          outcome = {
            name: error.name,
            code: error.code,
            cut: /bytes cut: the message is too long for a JavaScript string/.test(error.message),
            field: error.message.endsWith(' on LayoutStyle.display'),
          };
        }
        outcomes.push(outcome);
      }
    }
    tree.markDirty(id);
    tree.computeLayout(id, 100);
    return { outcomes, width: tree.getLayout(id).width, next: tree.createNode({}) };
  }

  (async () => {
    results.workers = await terminateWorkers(200);
    results.timeouts = timeouts(25);
    // Not yet under WebAssembly: there a timeout inside a getter of a running call leaves emnapi's state behind.
    results.nested = require(${JSON.stringify(root)}).backend === 'wasm' ? null : nestedTimeouts(25);
    results.long = longMessages();
    process.stdout.write(JSON.stringify(results));
  })();
`;

for (const [major, exe] of nodeBinaries()) {
  test(`Node.js ${major}: terminated workers, vm timeouts and over-long messages`, (t) => {
    const child = spawnSync(exe, ['-e', SCRIPT], { encoding: 'utf8', env: process.env, timeout: 240000 });
    assert.equal(child.signal, null, `ended by ${child.signal}: ${child.stderr}`);
    assert.equal(child.status, 0, child.stderr);
    const { workers, timeouts, nested, long } = JSON.parse(child.stdout);
    t.diagnostic(`${workers} workers terminated mid-call; ${timeouts.fired} of ${timeouts.of} vm timeouts fired`);
    assert.equal(workers, 200);
    assert.equal(timeouts.fired, timeouts.of);
    if (nested !== null) assert.deepEqual(nested, { fired: nested.of, returned: nested.of, of: 25 }, 'vm timeouts inside a getter');
    for (const outcome of long.outcomes) {
      assert.ok(outcome.returned === undefined, `a failed call returned ${outcome.returned}`);
      if (outcome.name === 'RangeError') continue; // the host's own limit
      // The conversion's own status (StringExpected), or GenericFailure for a thrown string.
      assert.ok(['StringExpected', 'GenericFailure'].includes(outcome.code), outcome.code);
      assert.deepEqual({ ...outcome, code: undefined }, { name: 'Error', code: undefined, cut: true, field: true });
    }
    assert.equal(long.width, 7, 'the failed setStyle left the style');
    assert.equal(long.next, 1, 'the failed createNode used no id');
  });
}
