'use strict';
// Draws the computed boxes of a laid-out subtree as an SVG picture.
//
// A LayoutTree reports each node's box relative to its parent and how many
// children it has, but not which ids those children are, so the caller passes
// the child lists it built (`options.children`). Every box is drawn at its
// absolute position (the sum of the reported x and y along the chain of
// ancestors) in three layers, like a browser's box-model overlay: the border
// area, the padding area and the content area, each in its own fill, with an
// outline and a label per node.

const DEFAULT_MARGIN = 8;
const DEFAULT_FONT_SIZE = 10;
const LABEL_INSET = 3;
// Advance of a monospace font's character, in ems (DejaVu Sans Mono: 0.602).
const MONOSPACE_ADVANCE = 0.62;

// Content fills cycle with depth so that a child stands out from its parent.
// They are pale blues, violets and pinks only, hues far from the green of the
// padding and the amber of the border, so that no depth tint can be taken
// for one of those areas.
const CONTENT_FILLS = ['#eef4fb', '#f1edfa', '#faedf4', '#e8f4f8'];
const PADDING_FILL = '#bfe3b4';
const BORDER_FILL = '#e0b54a';
const OUTLINE = '#4a5568';
const LABEL_FILL = '#1a202c';
const CONTAINER_LABEL_FILL = '#2c4f85';

function escapeXml(text) {
  return String(text).replace(/[<>&"']/g, (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;', "'": '&apos;' })[c]);
}

// Numbers in attributes: whole numbers stay whole, others keep two decimals.
function num(value) {
  return Number.isInteger(value) ? String(value) : String(Math.round(value * 100) / 100);
}

// options.children and options.label may be a function of the id, a Map, or
// an array / plain object indexed by id.
function lookup(source, name) {
  if (source === undefined || source === null) return () => undefined;
  if (typeof source === 'function') return source;
  if (source instanceof Map) return (id) => source.get(id);
  if (typeof source === 'object') return (id) => source[id];
  throw new TypeError(`toSVG: options.${name} must be a function, a Map, an array or an object`);
}

function childIdsOf(tree, id, children, childrenGiven) {
  const count = tree.getChildCount(id);
  const ids = children(id) ?? [];
  if (!Array.isArray(ids)) throw new TypeError(`toSVG: options.children gave a non-array for node ${id}`);
  if (ids.length !== count) {
    const hint = childrenGiven ? '' : ' (pass options.children: a LayoutTree does not expose child ids)';
    throw new Error(`toSVG: node ${id} has ${count} children in the tree but options.children lists ${ids.length}${hint}`);
  }
  return ids;
}

function isDrawable(box) {
  return [box.absX, box.absY, box.width, box.height].every(Number.isFinite) && box.width > 0 && box.height > 0;
}

// Walks the subtree in pre-order with an explicit stack (trees may be deep)
// and returns one record per node: id, depth, absolute position and layout.
function collectBoxes(tree, rootId, children, childrenGiven) {
  const boxes = [];
  const seen = new Set();
  const stack = [{ id: rootId, depth: 0, originX: 0, originY: 0 }];
  while (stack.length > 0) {
    const { id, depth, originX, originY } = stack.pop();
    if (seen.has(id)) throw new Error(`toSVG: node ${id} is reached twice; options.children does not describe a tree`);
    seen.add(id);
    const layout = tree.getLayout(id);
    const box = { id, depth, layout, width: layout.width, height: layout.height, leaf: false };
    // The root is drawn at the origin whatever its parent placed it at.
    box.absX = depth === 0 ? 0 : originX + layout.x;
    box.absY = depth === 0 ? 0 : originY + layout.y;
    boxes.push(box);
    const ids = childIdsOf(tree, id, children, childrenGiven);
    box.leaf = ids.length === 0;
    for (let i = ids.length - 1; i >= 0; i--) {
      stack.push({ id: ids[i], depth: depth + 1, originX: box.absX, originY: box.absY });
    }
  }
  return boxes;
}

function insetRect(box, top, right, bottom, left) {
  const x = box.absX + left;
  const y = box.absY + top;
  const width = box.width - left - right;
  const height = box.height - top - bottom;
  return { x, y, width, height };
}

function rectElement(cls, rect, fill, extra = '') {
  return `<rect class="${cls}" x="${num(rect.x)}" y="${num(rect.y)}" width="${num(rect.width)}" height="${num(rect.height)}" fill="${fill}"${extra}/>`;
}

function positive(rect) {
  return [rect.x, rect.y, rect.width, rect.height].every(Number.isFinite) && rect.width > 0 && rect.height > 0;
}

// The three areas of one box. The outermost rect carries the node's id and
// outline; the padding and content rects are drawn only where they differ.
function drawBox(box, clipId) {
  const l = box.layout;
  const hasBorder = l.borderTop > 0 || l.borderRight > 0 || l.borderBottom > 0 || l.borderLeft > 0;
  const hasPadding = l.paddingTop > 0 || l.paddingRight > 0 || l.paddingBottom > 0 || l.paddingLeft > 0;
  const contentFill = CONTENT_FILLS[box.depth % CONTENT_FILLS.length];
  const outerFill = hasBorder ? BORDER_FILL : hasPadding ? PADDING_FILL : contentFill;
  const parts = [
    rectElement('box', { x: box.absX, y: box.absY, width: box.width, height: box.height }, outerFill,
      ` stroke="${OUTLINE}" stroke-width="1" data-id="${box.id}"`),
  ];
  const paddingBox = insetRect(box, l.borderTop, l.borderRight, l.borderBottom, l.borderLeft);
  if (hasBorder && positive(paddingBox)) {
    parts.push(rectElement('padding-box', paddingBox, hasPadding ? PADDING_FILL : contentFill));
  }
  const contentBox = insetRect(box, l.borderTop + l.paddingTop, l.borderRight + l.paddingRight,
    l.borderBottom + l.paddingBottom, l.borderLeft + l.paddingLeft);
  if (hasPadding && positive(contentBox)) parts.push(rectElement('content-box', contentBox, contentFill));
  parts.push(`<clipPath id="${clipId}">${rectElement('clip', { x: box.absX, y: box.absY, width: box.width, height: box.height }, 'none')}</clipPath>`);
  return parts.join('');
}

// Where a node's label goes: a leaf's inside its content box (for a text leaf
// that is where its text would be); a container's in its top border and
// padding strip when that is tall enough, else on a tab just above its top
// edge, at the right, where it rarely covers the parent's content. Tabs on
// the same line that would overlap (a child flush with its parent's top right
// corner) move left of the ones placed before them; `tabs` keeps, per line,
// the spans taken.
function drawLabel(box, text, clipId, fontSize, tabs) {
  const l = box.layout;
  const strip = l.borderTop + l.paddingTop;
  const attrs = (x, y, extra) => `class="label${box.leaf ? '' : ' container'}" x="${num(x)}" y="${num(y)}"${extra}`;
  if (box.leaf) {
    const top = box.absY + strip;
    const height = Math.max(0, box.height - strip - l.borderBottom - l.paddingBottom);
    const baseline = top + Math.min(height, fontSize * 1.3) / 2 + fontSize * 0.35;
    return `<text ${attrs(box.absX + l.borderLeft + l.paddingLeft + 1, baseline, ` clip-path="url(#${clipId})"`)}>${escapeXml(text)}</text>`;
  }
  if (strip >= fontSize) {
    return `<text ${attrs(box.absX + l.borderLeft + LABEL_INSET, box.absY + fontSize * 0.85 + (strip - fontSize) / 2, ` clip-path="url(#${clipId})"`)}>${escapeXml(text)}</text>`;
  }
  const baseline = box.absY - 2;
  const width = String(text).length * fontSize * 0.9 * MONOSPACE_ADVANCE;
  const taken = tabs.get(baseline) ?? [];
  let right = box.absX + box.width - LABEL_INSET;
  for (let moved = true; moved;) {
    moved = false;
    for (const [left, end] of taken) {
      if (right > left && right - width < end) {
        right = left - LABEL_INSET;
        moved = true;
      }
    }
  }
  taken.push([right - width, right]);
  tabs.set(baseline, taken);
  return `<text ${attrs(right, baseline, ' text-anchor="end"')}>${escapeXml(text)}</text>`;
}

// The key: one swatch per area; the content swatch shows every depth tint.
const LEGEND = [['border', [BORDER_FILL]], ['padding', [PADDING_FILL]], ['content (tint by depth)', CONTENT_FILLS]];
// Width of one legend entry: swatch, space, name in a monospace font, space.
const legendEntryWidth = (name, fontSize) => fontSize + 4 + name.length * fontSize * MONOSPACE_ADVANCE + 8;
const legendWidth = (fontSize) => LEGEND.reduce((sum, [name]) => sum + legendEntryWidth(name, fontSize), 0);

function legend(x, y, fontSize) {
  const parts = [];
  let cx = x;
  for (const [name, fills] of LEGEND) {
    const stripe = fontSize / fills.length;
    fills.forEach((fill, i) => {
      parts.push(`<rect class="legend" x="${num(cx + i * stripe)}" y="${num(y)}" width="${num(stripe)}" height="${num(fontSize)}" fill="${fill}"/>`);
    });
    parts.push(`<rect class="legend-frame" x="${num(cx)}" y="${num(y)}" width="${num(fontSize)}" height="${num(fontSize)}" fill="none" stroke="${OUTLINE}" stroke-width="1"/>`);
    parts.push(`<text class="legend-label" x="${num(cx + fontSize + 4)}" y="${num(y + fontSize - 1)}">${name}</text>`);
    cx += legendEntryWidth(name, fontSize);
  }
  return parts.join('');
}

/**
 * Renders the boxes below `rootId`, as the last computeLayout left them, as an
 * SVG document (a string).
 *
 * options.children  child ids per node (function, Map, array or object by id);
 *                   required below any node that has children
 * options.label     label per node (same forms); default `#id`
 * options.scale     user units per layout unit (default 1)
 * options.margin    blank space around the picture, in layout units (default 8)
 * options.fontSize  label size in layout units (default 10)
 * options.title     text of the document's <title>
 * options.legend    draw the border / padding / content key (default true)
 *
 * Nodes whose box has no area (display none, empty leaves) are not drawn;
 * their children are still visited.
 */
function toSVG(tree, rootId, options = {}) {
  if (tree === null || typeof tree !== 'object' || typeof tree.getLayout !== 'function' || typeof tree.getChildCount !== 'function') {
    throw new TypeError('toSVG: the first argument must be a LayoutTree');
  }
  const childrenGiven = options.children !== undefined && options.children !== null;
  const children = lookup(options.children, 'children');
  const label = lookup(options.label, 'label');
  const scale = options.scale ?? 1;
  const margin = options.margin ?? DEFAULT_MARGIN;
  const fontSize = options.fontSize ?? DEFAULT_FONT_SIZE;
  for (const [name, value] of [['scale', scale], ['margin', margin], ['fontSize', fontSize]]) {
    if (!Number.isFinite(value) || value < 0 || (name === 'scale' && value === 0)) {
      throw new RangeError(`toSVG: options.${name} must be a finite number${name === 'scale' ? ' above 0' : ' of 0 or more'}`);
    }
  }

  const boxes = collectBoxes(tree, rootId, children, childrenGiven).filter(isDrawable);
  let minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const box of boxes) {
    minX = Math.min(minX, box.absX);
    minY = Math.min(minY, box.absY);
    maxX = Math.max(maxX, box.absX + box.width);
    maxY = Math.max(maxY, box.absY + box.height);
  }
  const showLegend = options.legend ?? true;
  const legendHeight = showLegend ? fontSize + 8 : 0;
  const viewX = minX - margin;
  const viewY = minY - margin - fontSize - 2;
  const viewWidth = Math.max(maxX - minX, showLegend ? legendWidth(fontSize) : 0) + 2 * margin;
  const viewHeight = maxY - minY + 2 * margin + fontSize + 2 + legendHeight;

  const body = [];
  const labels = [];
  const tabs = new Map();
  boxes.forEach((box, index) => {
    const clipId = `clip-${index}`;
    body.push(drawBox(box, clipId));
    const text = label(box.id) ?? `#${box.id}`;
    if (text !== '') labels.push(drawLabel(box, text, clipId, fontSize, tabs));
  });

  const title = options.title ?? `layout of node ${rootId}`;
  return [
    `<svg xmlns="http://www.w3.org/2000/svg" width="${num(viewWidth * scale)}" height="${num(viewHeight * scale)}" viewBox="${num(viewX)} ${num(viewY)} ${num(viewWidth)} ${num(viewHeight)}">`,
    `<title>${escapeXml(title)}</title>`,
    `<style>text{font-family:'DejaVu Sans Mono',Menlo,Consolas,monospace;font-size:${num(fontSize)}px;fill:${LABEL_FILL}}` +
      `.label{paint-order:stroke;stroke:#ffffff;stroke-width:2px;stroke-opacity:0.7}` +
      `.container{font-size:${num(fontSize * 0.9)}px;fill:${CONTAINER_LABEL_FILL}}</style>`,
    `<rect class="background" x="${num(viewX)}" y="${num(viewY)}" width="${num(viewWidth)}" height="${num(viewHeight)}" fill="#ffffff"/>`,
    `<g class="boxes">${body.join('\n')}</g>`,
    `<g class="labels">${labels.join('\n')}</g>`,
    showLegend ? `<g class="key">${legend(viewX + margin, maxY + margin, fontSize)}</g>` : '',
    '</svg>',
    '',
  ].filter((line) => line !== '').join('\n') + '\n';
}

module.exports = { toSVG, escapeXml, BORDER_FILL, PADDING_FILL, CONTENT_FILLS, OUTLINE };
