#!/usr/bin/env node
'use strict';
// Lays out every fixture case with a given addon at several scales and after edits that must not change the
// result (markDirty, setStyle with the same style, setTextDimensions with the same size), and writes every
// getLayout number as float64 to a file; `--compare A B` counts the numbers that differ between two such files.
// Used to show that a refactor or an optimisation leaves every layout bit-identical:
//   node tools/layout-digest.js --addon /path/to/old.node --out /tmp/old.bin
//   node tools/layout-digest.js --out /tmp/new.bin          (the checkout's own build)
//   node tools/layout-digest.js --compare /tmp/old.bin /tmp/new.bin
const fs = require('node:fs');
const path = require('node:path');
const { loadFixtures } = require('./fixtures/fixtures');

const SCALES = [1, 0.713, 1.37, 2.9];

function option(name) {
  const i = process.argv.indexOf(name);
  return i < 0 ? undefined : process.argv[i + 1];
}

function scaled(node, s) {
  const text = node.text === undefined ? undefined : [node.text[0] * s, node.text[1] * s];
  return { style: node.style ?? {}, text, children: (node.children ?? []).map((c) => scaled(c, s)) };
}

function build(tree, root) {
  const ids = [];
  const texts = [];
  const styles = [];
  const stack = [{ node: root, parent: null }];
  while (stack.length > 0) {
    const { node, parent } = stack.pop();
    let id;
    try {
      id = tree.createNode(node.style);
    } catch {
      id = tree.createNode({});
    }
    if (node.text !== undefined) tree.setTextDimensions(id, node.text[0], node.text[1]);
    if (parent !== null) tree.insertChild(parent, id, tree.getChildCount(parent));
    ids.push(id);
    texts.push(node.text);
    styles.push(node.style);
    for (let i = node.children.length - 1; i >= 0; i--) stack.push({ node: node.children[i], parent: id });
  }
  return { ids, texts, styles };
}

function digest(addonPath) {
  const { LayoutTree } = addonPath ? require(path.resolve(addonPath)) : require('..');
  const out = [];
  let cases = 0;
  for (const c of loadFixtures()) {
    for (const s of SCALES) {
      const tree = new LayoutTree();
      const { ids, texts, styles } = build(tree, scaled(c.root, s));
      const w = c.available.width * s;
      const h = c.available.height === null || c.available.height === undefined ? undefined : c.available.height * s;
      const record = () => {
        try {
          tree.computeLayout(ids[0], w, h);
        } catch {
          out.push(NaN);
          return;
        }
        for (const id of ids) {
          const r = tree.getLayout(id);
          for (const k of Object.keys(r)) out.push(r[k]);
        }
      };
      record();
      const mid = ids[Math.floor(ids.length / 2)];
      tree.markDirty(mid);
      record();
      const last = ids.length - 1;
      try {
        tree.setStyle(ids[last], styles[last] ?? {});
      } catch {
        tree.setStyle(ids[last], {});
      }
      record();
      const leaf = texts.findIndex((t) => t !== undefined);
      if (leaf >= 0) tree.setTextDimensions(ids[leaf], texts[leaf][0], texts[leaf][1]);
      record();
      cases++;
    }
  }
  return { numbers: Float64Array.from(out), cases };
}

if (process.argv.includes('--compare')) {
  const [a, b] = process.argv.slice(process.argv.indexOf('--compare') + 1);
  const x = new Uint8Array(fs.readFileSync(a));
  const y = new Uint8Array(fs.readFileSync(b));
  const fa = new Float64Array(x.buffer, x.byteOffset, x.byteLength / 8);
  const fb = new Float64Array(y.buffer, y.byteOffset, y.byteLength / 8);
  let different = Math.abs(fa.length - fb.length);
  const n = Math.min(fa.length, fb.length);
  const ba = new BigUint64Array(x.buffer, x.byteOffset, n);
  const bb = new BigUint64Array(y.buffer, y.byteOffset, n);
  for (let i = 0; i < n; i++) if (ba[i] !== bb[i]) different++;
  console.log(`layout-digest: ${n} numbers compared, ${different} different`);
  process.exit(different === 0 ? 0 : 1);
} else {
  const { numbers, cases } = digest(option('--addon'));
  const file = option('--out') ?? 'layout-digest.bin';
  fs.writeFileSync(file, new Uint8Array(numbers.buffer));
  console.log(`layout-digest: ${cases} layouts (fixture cases x ${SCALES.length} scales), ${numbers.length} numbers -> ${file}`);
}
