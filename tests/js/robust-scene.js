'use strict';
// A seeded scene for the robustness tests: a few nested flex and grid
// containers with text leaves, laid out at a few widths; returns every
// node's layout after each computation.
function random(seed) {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 4294967296;
  };
}

function buildScene(tree, seed) {
  const next = random(seed * 2654435761);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const ids = [tree.createNode({ display: pick(['flex', 'grid']), padding: { top: 2, left: 3 }, gap: 4 })];
  for (let i = 1; i < 60; i++) {
    const style = {
      display: pick(['flex', 'flex', 'grid', 'none']),
      flexDirection: pick(['row', 'column', 'row-reverse']),
      flexWrap: pick(['nowrap', 'wrap']),
      flexGrow: pick([0, 1, 2]),
      width: pick([undefined, { value: 30, unit: 'px' }, { value: 50, unit: '%' }]),
      margin: { left: pick([0, 1.5, 3]) },
      alignItems: pick(['stretch', 'center', 'baseline']),
    };
    const id = tree.createNode(style);
    tree.insertChild(pick(ids.slice(Math.max(0, ids.length - 8))), id, 0);
    if (next() < 0.5) tree.setTextDimensions(id, Math.floor(next() * 80), 10 + Math.floor(next() * 10));
    ids.push(id);
  }
  const results = [];
  for (const width of [320, 199.5, 640]) {
    tree.computeLayout(ids[0], width);
    results.push(ids.map((id) => ({ ...tree.getLayout(id) })));
  }
  return results;
}

module.exports = { buildScene, random };
