'use strict';
// A seeded random walk through the whole API, checked against a plain model
// of what each call means: ids that were removed or never handed out, hostile
// numbers (NaN, infinities, negative, zero, huge), style getters that call
// back into the same tree or throw. After every call the child counts of all
// live nodes and the refusal of removed ids are checked; after every layout,
// each number equals that of a fresh copy of the subtree laid out from empty
// caches.
const test = require('node:test');
const assert = require('node:assert/strict');
const { LayoutTree } = require('./robust-load.js');
const { random } = require('./robust-scene.js');

const FIELDS = require('../../src/layout/layout_fields.json');
const NUMBERS = [0, -0, 1, 2.5, 10, 33.3, 100, -1, -50, 1e30, -1e30, 3.5e38, NaN, Infinity, -Infinity, 1e-40];
const MAX_DEPTH = 40;
const MAX_LIVE = 50;

class Walk {
  constructor(seed) {
    this.next = random(seed);
    this.tree = new LayoutTree();
    this.nodes = new Map(); // id -> { parent, children, style, text }
    this.removed = [];
    this.nextId = 0;
    this.counts = {};
  }

  pick(list) {
    return list[Math.floor(this.next() * list.length)];
  }
  chance(p) {
    return this.next() < p;
  }
  number() {
    return this.chance(0.7) ? this.pick(NUMBERS) : Math.round(this.next() * 4000) / 10 - 100;
  }
  dimension() {
    return { value: this.number(), unit: this.pick(['px', 'px', '%', 'auto', 'em']) };
  }
  edges() {
    const edges = {};
    for (const side of ['top', 'right', 'bottom', 'left']) if (this.chance(0.5)) edges[side] = this.number();
    return edges;
  }

  // A plain style: the record that a fresh copy is built from.
  style() {
    const style = {};
    const fields = {
      position: () => this.pick(['relative', 'absolute', 'static']),
      display: () => this.pick(['flex', 'flex', 'grid', 'none', 'block']),
      overflow: () => this.pick(['visible', 'hidden', 'scroll']),
      width: () => this.dimension(),
      height: () => this.dimension(),
      minWidth: () => this.dimension(),
      minHeight: () => this.dimension(),
      maxWidth: () => this.dimension(),
      maxHeight: () => this.dimension(),
      flexDirection: () => this.pick(['row', 'column', 'row-reverse', 'column-reverse']),
      flexWrap: () => this.pick(['nowrap', 'wrap', 'wrap-reverse']),
      flexGrow: () => this.number(),
      flexShrink: () => this.number(),
      flexBasis: () => this.dimension(),
      alignItems: () => this.pick(['stretch', 'center', 'baseline', 'flex-end', 'start']),
      alignSelf: () => this.pick(['auto', 'stretch', 'center', 'baseline']),
      alignContent: () => this.pick(['stretch', 'center', 'space-between', 'space-around']),
      justifyContent: () => this.pick(['flex-start', 'center', 'space-evenly', 'end']),
      margin: () => this.edges(),
      padding: () => this.edges(),
      border: () => this.edges(),
      gap: () => this.number(),
      columnGap: () => this.number(),
      rowGap: () => this.number(),
    };
    const count = Math.floor(this.next() * 8);
    for (let i = 0; i < count; i++) {
      const name = this.pick(Object.keys(fields));
      style[name] = fields[name]();
    }
    return style;
  }

  // The style object handed to the tree: sometimes with a getter that calls
  // back into the tree (once) or throws.
  styleArgument(plain) {
    if (!this.chance(0.2)) return { object: plain };
    const argument = { ...plain };
    const field = this.pick(['width', 'display', 'padding', 'gap']);
    const value = plain[field];
    const throws = this.chance(0.25);
    const nested = this.pick(['read', 'create', 'remove', 'dirty', 'compute']);
    let target = this.anyId();
    if (typeof target !== 'number') target = this.nextId;
    const error = new Error('getter failed');
    let fired = false;
    Object.defineProperty(argument, field, {
      enumerable: true,
      get: () => {
        if (!fired) {
          fired = true;
          this.nestedCall(nested, target);
          if (throws) throw error;
        }
        return value;
      },
    });
    return { object: argument, error: throws ? error : undefined };
  }

  nestedCall(kind, id) {
    this.count(`nested ${kind}`);
    const live = this.nodes.has(id >>> 0);
    const expectMissing = (fn) => (live ? fn() : assert.throws(fn, { message: `Node ${id >>> 0} not found` }));
    switch (kind) {
      case 'read':
        expectMissing(() => this.tree.getLayout(id));
        expectMissing(() => this.tree.getChildCount(id));
        break;
      case 'create':
        if (this.nodes.size < MAX_LIVE) this.register(this.tree.createNode({}), {});
        break;
      case 'remove':
        expectMissing(() => this.tree.removeNode(id));
        if (live) this.forget(id >>> 0);
        break;
      case 'dirty':
        expectMissing(() => this.tree.markDirty(id));
        break;
      default:
        expectMissing(() => this.tree.computeLayout(id, 100));
    }
  }

  // Mostly live ids; also removed ones, ids never handed out, and numbers
  // that ToUint32 turns into ids.
  anyId() {
    const roll = this.next();
    const live = [...this.nodes.keys()];
    if (roll < 0.75 && live.length > 0) return this.pick(live);
    if (roll < 0.85 && this.removed.length > 0) return this.pick(this.removed);
    if (roll < 0.93) return this.pick([this.nextId, this.nextId + 7, 4294967295, 2 ** 31]);
    return this.pick([-1, NaN, 1.9, 4294967296 + (live[0] ?? 0), '3', null, undefined]);
  }

  register(id, style) {
    assert.equal(id, this.nextId, 'ids are handed out in order');
    this.nextId++;
    this.nodes.set(id, { parent: null, children: [], style, text: null });
  }

  detach(id) {
    const node = this.nodes.get(id);
    if (node.parent === null) return;
    const siblings = this.nodes.get(node.parent).children;
    siblings.splice(siblings.indexOf(id), 1);
    node.parent = null;
  }

  forget(id) {
    this.detach(id);
    for (const child of this.nodes.get(id).children) this.nodes.get(child).parent = null;
    this.nodes.delete(id);
    this.removed.push(id);
  }

  depthAbove(id) {
    let depth = 0;
    for (let at = id; at !== null; at = this.nodes.get(at).parent) depth++;
    return depth;
  }
  depthBelow(id) {
    const node = this.nodes.get(id);
    return 1 + Math.max(0, ...node.children.map((child) => this.depthBelow(child)));
  }

  count(name) {
    this.counts[name] = (this.counts[name] ?? 0) + 1;
  }

  // Runs one call; `expect` says, from the model as the call left it (after
  // any nested calls of a getter), what the call must have done.
  call(name, fn, expect) {
    this.count(name);
    let outcome;
    try {
      outcome = { value: fn() };
    } catch (error) {
      outcome = { error };
    }
    expect(outcome);
  }

  // The error a call must throw for an argument that names no live node.
  missing(outcome, id) {
    assert.ok(outcome.error, `expected "Node ${id} not found"`);
    assert.equal(outcome.error.code, 'GenericFailure');
    assert.equal(outcome.error.message, `Node ${id} not found`);
  }

  isId(value) {
    return typeof value === 'number';
  }
  conversionError(outcome) {
    assert.ok(outcome.error, 'expected a conversion error');
    assert.equal(outcome.error.code, 'NumberExpected');
  }

  step() {
    const roll = this.next();
    if (roll < 0.16) return this.create();
    if (roll < 0.36) return this.insert();
    if (roll < 0.42) return this.removeChild();
    if (roll < 0.48) return this.removeNode();
    if (roll < 0.56) return this.setStyle();
    if (roll < 0.61) return this.setDisplay();
    if (roll < 0.68) return this.setText();
    if (roll < 0.72) return this.markDirty();
    if (roll < 0.86) return this.compute();
    return this.read();
  }

  create() {
    if (this.nodes.size >= MAX_LIVE) return;
    const plain = this.style();
    const { object, error } = this.styleArgument(plain);
    this.call('createNode', () => this.tree.createNode(object), (outcome) => {
      if (error) return assert.equal(outcome.error, error);
      assert.ok(!outcome.error, outcome.error);
      this.register(outcome.value, plain);
    });
  }

  insert() {
    const parent = this.anyId();
    let child = this.anyId();
    const live = [...this.nodes.keys()];
    // Keep trees shallow enough for layouts of random styles to stay quick.
    if (this.nodes.has(parent) && this.nodes.has(child) &&
        this.depthAbove(parent) + this.depthBelow(child) > MAX_DEPTH) {
      child = this.pick(live.filter((id) => this.nodes.get(id).children.length === 0)) ?? child;
      if (this.depthAbove(parent) + 1 > MAX_DEPTH) return;
    }
    const count = this.nodes.get(parent >>> 0)?.children.length ?? 0;
    const index = this.pick([0, count, count + 1, Math.floor(this.next() * (count + 1)), -1, NaN]);
    this.call('insertChild', () => this.tree.insertChild(parent, child, index), (outcome) => {
      if (!this.isId(parent) || !this.isId(child)) return this.conversionError(outcome);
      const [p, c, i] = [parent >>> 0, child >>> 0, index >>> 0];
      if (!this.nodes.has(p)) return this.missing(outcome, p);
      if (!this.nodes.has(c)) return this.missing(outcome, c);
      let cycle = false;
      for (let at = p; at !== null; at = this.nodes.get(at).parent) cycle ||= at === c;
      if (cycle) {
        assert.match(outcome.error?.message ?? '', /^Pavona error: InvalidChildNode\(NodeId\(\d+\)\)$/);
        return;
      }
      const siblings = this.nodes.get(p).children;
      const available = siblings.length - (this.nodes.get(c).parent === p ? 1 : 0);
      if (i > available) {
        assert.match(outcome.error?.message ?? '',
          new RegExp(`^Pavona error: ChildIndexOutOfBounds \\{ parent: NodeId\\(\\d+\\), child_index: ${i}, ` +
            `child_count: ${available} \\}$`));
        return;
      }
      assert.ok(!outcome.error, outcome.error);
      this.detach(c);
      siblings.splice(i, 0, c);
      this.nodes.get(c).parent = p;
    });
  }

  removeChild() {
    const [parent, child] = [this.anyId(), this.pick([...this.nodes.get(this.anyId() >>> 0)?.children ?? [], this.anyId()])];
    this.call('removeChild', () => this.tree.removeChild(parent, child), (outcome) => {
      if (!this.isId(parent) || !this.isId(child)) return this.conversionError(outcome);
      const [p, c] = [parent >>> 0, child >>> 0];
      if (!this.nodes.has(p)) return this.missing(outcome, p);
      if (!this.nodes.has(c)) return this.missing(outcome, c);
      if (this.nodes.get(c).parent !== p) {
        assert.match(outcome.error?.message ?? '', /^Pavona error: InvalidChildNode/);
        return;
      }
      assert.ok(!outcome.error, outcome.error);
      this.detach(c);
    });
  }

  removeNode() {
    const id = this.anyId();
    this.call('removeNode', () => this.tree.removeNode(id), (outcome) => {
      if (!this.isId(id)) return this.conversionError(outcome);
      if (!this.nodes.has(id >>> 0)) return this.missing(outcome, id >>> 0);
      assert.ok(!outcome.error, outcome.error);
      this.forget(id >>> 0);
    });
  }

  setStyle() {
    const id = this.anyId();
    const plain = this.style();
    const { object, error } = this.styleArgument(plain);
    this.call('setStyle', () => this.tree.setStyle(id, object), (outcome) => {
      if (!this.isId(id)) return this.conversionError(outcome);
      if (error) return assert.equal(outcome.error, error);
      if (!this.nodes.has(id >>> 0)) return this.missing(outcome, id >>> 0);
      assert.ok(!outcome.error, outcome.error);
      this.nodes.get(id >>> 0).style = plain;
    });
  }

  setDisplay() {
    const id = this.anyId();
    const none = this.chance(0.5);
    this.call(none ? 'setDisplayNone' : 'setDisplayFlex',
      () => (none ? this.tree.setDisplayNone(id) : this.tree.setDisplayFlex(id)), (outcome) => {
        if (!this.isId(id)) return this.conversionError(outcome);
        if (!this.nodes.has(id >>> 0)) return this.missing(outcome, id >>> 0);
        assert.ok(!outcome.error, outcome.error);
        const node = this.nodes.get(id >>> 0);
        node.style = { ...node.style, display: none ? 'none' : 'flex' };
      });
  }

  setText() {
    const id = this.anyId();
    const [width, height] = [this.number(), this.number()];
    this.call('setTextDimensions', () => this.tree.setTextDimensions(id, width, height), (outcome) => {
      if (!this.isId(id)) return this.conversionError(outcome);
      if (!this.nodes.has(id >>> 0)) return this.missing(outcome, id >>> 0);
      assert.ok(!outcome.error, outcome.error);
      this.nodes.get(id >>> 0).text = [width, height];
    });
  }

  markDirty() {
    const id = this.anyId();
    this.call('markDirty', () => this.tree.markDirty(id), (outcome) => {
      if (!this.isId(id)) return this.conversionError(outcome);
      if (!this.nodes.has(id >>> 0)) return this.missing(outcome, id >>> 0);
      assert.ok(!outcome.error, outcome.error);
    });
  }

  compute() {
    const id = this.anyId();
    const width = this.number();
    const height = this.pick([undefined, null, this.number(), this.number()]);
    this.call('computeLayout', () => this.tree.computeLayout(id, width, height), (outcome) => {
      if (!this.isId(id)) return this.conversionError(outcome);
      if (!this.nodes.has(id >>> 0)) return this.missing(outcome, id >>> 0);
      assert.ok(!outcome.error, outcome.error);
      this.compareWithFreshCopy(id >>> 0, width, height);
    });
  }

  read() {
    const id = this.anyId();
    this.call('getLayout', () => this.tree.getLayout(id), (outcome) => {
      if (!this.isId(id)) return this.conversionError(outcome);
      if (!this.nodes.has(id >>> 0)) return this.missing(outcome, id >>> 0);
      assert.deepEqual(Object.keys(outcome.value), FIELDS);
    });
  }

  compareWithFreshCopy(root, width, height) {
    this.count('fresh copies');
    const fresh = new LayoutTree();
    const copies = new Map();
    const order = [root];
    for (let i = 0; i < order.length; i++) order.push(...this.nodes.get(order[i]).children);
    for (const id of order) {
      const node = this.nodes.get(id);
      copies.set(id, fresh.createNode(node.style));
      if (node.text) fresh.setTextDimensions(copies.get(id), ...node.text);
    }
    for (const id of order) {
      this.nodes.get(id).children.forEach((child, index) => fresh.insertChild(copies.get(id), copies.get(child), index));
    }
    fresh.computeLayout(copies.get(root), width, height);
    for (const id of order) {
      const [got, want] = [this.tree.getLayout(id), fresh.getLayout(copies.get(id))];
      for (const field of FIELDS) {
        assert.ok(Object.is(got[field], want[field]),
          `node ${id} ${field}: ${got[field]} after edits, ${want[field]} from empty caches`);
      }
    }
  }

  checkInvariants() {
    for (const [id, node] of this.nodes) assert.equal(this.tree.getChildCount(id), node.children.length, `node ${id}`);
    for (const id of this.removed.slice(-5)) {
      assert.throws(() => this.tree.getChildCount(id), { code: 'GenericFailure', message: `Node ${id} not found` });
    }
  }
}

for (const seed of [11, 29, 4242]) {
  test(`seeded random walk ${seed} through every method stays consistent with its model`, (t) => {
    const walk = new Walk(seed);
    for (let step = 0; step < 6000; step++) {
      try {
        walk.step();
        walk.checkInvariants();
      } catch (error) {
        error.message = `seed ${seed}, step ${step}: ${error.message}`;
        throw error;
      }
    }
    t.diagnostic(JSON.stringify(walk.counts));
    for (const name of ['createNode', 'insertChild', 'removeChild', 'removeNode', 'setStyle', 'setDisplayNone',
      'setDisplayFlex', 'setTextDimensions', 'markDirty', 'computeLayout', 'getLayout', 'nested remove']) {
      assert.ok(walk.counts[name] >= 20, `${name} ran ${walk.counts[name] ?? 0} times`);
    }
  });
}
