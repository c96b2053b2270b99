'use strict';
// The viewer's HTML view: one self-contained page holding a laid-out case
// twice, once as real CSS (the emulation of lib/case-html.js) that the browser
// lays out itself, and once as boxes placed at the positions we computed.
// Both are drawn at a scale (a transform after layout, so the browser lays
// out in layout units) and labelled alike. A script in the page reads the
// browser's boxes after load, outlines in red every node whose boxes differ,
// lists the differences above the views and leaves them in
// `window.pavonaReport` (which the compare mode reads). Hovering a node in
// either view highlights it in both and shows its style and both boxes.

const { caseMarkup } = require('./case-html.js');
const { resolveFont } = require('./case-font.js');
const { textLayout } = require('./text.js');
const { pathOf } = require('./case.js');
const { escapeXml: escapeHtml, BORDER_FILL, PADDING_FILL, CONTENT_FILLS, OUTLINE } = require('./svg.js');

const FIELDS = ['x', 'y', 'width', 'height', 'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft', 'borderTop', 'borderRight', 'borderBottom', 'borderLeft'];

// Chromium's HTML parser stops nesting elements some 500 levels deep, so the
// CSS view of a deeper tree would not be the tree: such cases are refused.
const MAX_DEPTH = 400;

// JSON inside a <script> element: nothing in it may close the element.
function scriptJson(value) {
  return JSON.stringify(value).replace(/</g, '\\u003c').replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');
}

// Per node, pre-order: the parent's index, path, name, style, our twelve
// numbers and our absolute position (the sums of x and y along the ancestors;
// the root at the origin).
function nodeData(tree, nodes) {
  const index = new Map(nodes.map((node, i) => [node, i]));
  const data = [];
  for (const node of nodes) {
    const layout = tree.getLayout(node.id);
    const parent = node.parent === null ? -1 : index.get(node.parent);
    const ours = FIELDS.map((field) => layout[field]);
    const ax = parent < 0 ? 0 : data[parent].ax + layout.x;
    const ay = parent < 0 ? 0 : data[parent].ay + layout.y;
    const path = pathOf(node);
    const label = node.name ?? (node.depth === 0 ? 'root' : path.slice(path.lastIndexOf('.') + 1));
    data.push({ parent, depth: node.depth, path, name: node.name ?? null, label, style: node.style ?? {}, ours, ax, ay });
  }
  return data;
}

// Our view: one absolutely placed element per node with an area, in a flat
// list (a deep tree is no deeper here), border and padding drawn as theirs.
function oursMarkup(data) {
  let [left, top, right, bottom] = [0, 0, 0, 0];
  const boxes = data.map((node, i) => {
    const [, , width, height, pt, pr, pb, pl, bt, br, bb, bl] = node.ours;
    const finite = [node.ax, node.ay, width, height].every(Number.isFinite);
    if (!finite || width <= 0 || height <= 0) return '';
    left = Math.min(left, node.ax);
    top = Math.min(top, node.ay);
    right = Math.max(right, node.ax + width);
    bottom = Math.max(bottom, node.ay + height);
    const style =
      `left:${node.ax}px;top:${node.ay}px;width:${width}px;height:${height}px;` +
      `border-width:${bt}px ${br}px ${bb}px ${bl}px;padding:${pt}px ${pr}px ${pb}px ${pl}px;` +
      `background:${areaFills(CONTENT_FILLS[node.depth % CONTENT_FILLS.length])}`;
    return `<div class="box" data-i="${i}" style="${style}"><span class="label">${escapeHtml(node.label)}</span></div>`;
  });
  return { markup: boxes.join(''), left, top, right, bottom };
}

// The words of our paragraphs, each at the place textLayout gives it, in the
// case's font.
function wordsMarkup(tree, nodes, data, font) {
  const spans = [];
  nodes.forEach((node, i) => {
    if (!node.paragraph) return;
    const { family, size, lineHeight } = resolveFont(font);
    for (const piece of textLayout(tree, node.id)) {
      const place = `left:${data[i].ax + piece.x}px;top:${data[i].ay + piece.y}px;line-height:${lineHeight}px`;
      spans.push(`<span class="word" style="${place};font:${size}px '${family}',monospace">${escapeHtml(piece.text)}</span>`);
    }
  });
  return spans.join('');
}

// The padding area in its fill and the content area in the depth tint, as
// in the SVG picture; the border area shows through the border colour.
const areaFills = (tint) => `linear-gradient(${tint},${tint}) content-box,${PADDING_FILL} padding-box`;

// Labels keep 10 page pixels at every scale (--label is 10px over the scale).
const LABEL_FONT = 'var(--label,10px)/1.1 ui-monospace,Menlo,Consolas,monospace';
const TEXT_FILL = '#00000014';

const PAGE_STYLE = `
body{margin:0;font:13px/1.4 system-ui,sans-serif;color:#1a202c;background:#f7f7f5}
header{position:sticky;top:0;z-index:3;display:flex;flex-wrap:wrap;gap:8px 16px;align-items:center;padding:8px 16px;background:#fff;border-bottom:1px solid #ccc;box-shadow:0 1px 3px #0002}
header h1{font-size:15px;margin:0}
#status{font-weight:600}
#status.agree{color:#22663a}#status.differ{color:#c0262d}
button{font:inherit;padding:2px 10px;border:1px solid #999;border-radius:3px;background:#fff;cursor:pointer}
button[aria-pressed=true]{background:#2c4f85;color:#fff;border-color:#2c4f85}
main{position:relative;z-index:0}
#layout{display:flex;gap:16px;align-items:flex-start;padding:16px}
#views{flex:1 1 auto;min-width:0;display:flex;flex-wrap:wrap;gap:24px;align-items:flex-start;overflow:auto}
#views.overlay{display:grid}
#views.overlay>section{grid-area:1/1}
#views.overlay #ours-view h2{visibility:hidden}
#views.overlay #ours-view{pointer-events:none}
#views.overlay #ours-view .stage{background:none;outline:none}
#views.overlay #ours-view .box{background:none!important;border-color:transparent;outline:1px dashed #2c4f85}
#views.overlay #ours-view .label{display:none}
#views.overlay #ours-view .box.differs{outline:2px dashed #d0262d}
#views.overlay #ours-view .box.hot{outline:2px dashed #1463d8}
section h2{font-size:12px;font-weight:600;margin:0 0 6px;color:#555;text-transform:uppercase;letter-spacing:.04em}
#views.overlay #css-view h2::after{content:" under pavona_layout (dashed)";text-transform:none;letter-spacing:0;font-weight:400}
.stage{position:relative;background:#fff;outline:1px solid #ddd}
.zoom{position:absolute;left:0;top:0;transform-origin:0 0}
.origin{position:absolute}
#css-view .origin{font:initial}
#css-view [data-node]{border-color:${BORDER_FILL}cc;outline:1px solid ${OUTLINE}80;outline-offset:-1px}
#css-view [data-text]{background-color:${TEXT_FILL}}
#css-view [data-label]::before{content:attr(data-label);position:absolute;left:0;top:0;max-width:100%;overflow:hidden;font:${LABEL_FONT};white-space:nowrap;color:#2c4f85;padding:0 2px;box-sizing:border-box;pointer-events:none}
${CONTENT_FILLS.map((fill, depth) => `#css-view .d${depth}{background:${areaFills(fill)}}`).join('')}
#ours-view .word{position:absolute;white-space:pre;pointer-events:none;color:#1a202c}
#ours-view .box{position:absolute;box-sizing:border-box;border-style:solid;border-color:${BORDER_FILL}cc;background-clip:border-box;outline:1px solid ${OUTLINE}80;outline-offset:-1px;overflow:hidden}
#ours-view .label{position:absolute;left:0;top:0;max-width:100%;overflow:hidden;font:${LABEL_FONT};white-space:nowrap;color:#2c4f85;padding:0 2px;box-sizing:border-box}
#css-view [data-node].differs,#ours-view .box.differs{outline:2px solid #d0262d;outline-offset:-1px}
#css-view [data-node].hot,#ours-view .box.hot{outline:2px solid #1463d8;outline-offset:-1px}
aside{flex:0 0 380px;position:sticky;top:var(--header-height,56px);max-height:calc(100vh - var(--header-height,56px) - 16px);overflow:auto}
.panel{background:#fff;border:1px solid #ccc;border-radius:4px;padding:8px 12px}
.panel h2{font-size:12px;margin:0 0 6px;text-transform:uppercase;letter-spacing:.04em;color:#555}
#differences-panel{margin:16px 16px 0;border-color:#d0262d}
#differences{margin:0;padding-left:24px;max-height:30vh;overflow:auto;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:12px;overflow-wrap:anywhere}
#differences li{cursor:pointer}#differences li:hover{background:#1463d814}
#info table{border-collapse:collapse;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:12px}
#info td,#info th{padding:1px 8px 1px 0;text-align:right}#info th{text-align:left;font-weight:600}
#info h2{text-transform:none;letter-spacing:0;color:#1a202c;overflow-wrap:anywhere}
#info tr.differs td{color:#c0262d;font-weight:600}
#info pre{margin:6px 0 0;white-space:pre-wrap;word-break:break-all;font-size:12px}
.key span{display:inline-block;width:10px;height:10px;border:1px solid ${OUTLINE};margin:0 4px 0 10px;vertical-align:-1px}
`;

// Runs in the page. Kept free of outside names: it reads the data element
// and the two views, and nothing else.
function pageScript() {
  const DATA = JSON.parse(document.getElementById('case-data').textContent);
  const FIELDS = DATA.fields;
  const nodes = DATA.nodes;
  const cssEls = [...document.querySelectorAll('#css-view [data-node]')];
  const oursEls = new Map([...document.querySelectorAll('#ours-view .box')].map((el) => [Number(el.dataset.i), el]));
  const px = (value) => parseFloat(value) || 0;
  // Both views are drawn scaled by DATA.scale (a transform, after layout):
  // positions and sizes read from the page are divided back.
  const scale = DATA.scale;

  // The browser's box of every node, as the conformance fixtures read it: the
  // border box relative to the parent's, paddings and borders; a hidden node
  // is all zero but a hidden root keeps its paddings and borders; the root is
  // at 0, 0.
  function browserBox(el, i) {
    const style = getComputedStyle(el);
    const rect = el.getBoundingClientRect();
    const parent = nodes[i].parent;
    const origin = parent < 0 ? rect : cssEls[parent].getBoundingClientRect();
    const box = [
      (rect.x - origin.x) / scale, (rect.y - origin.y) / scale, rect.width / scale, rect.height / scale,
      px(style.paddingTop), px(style.paddingRight), px(style.paddingBottom), px(style.paddingLeft),
      px(style.borderTopWidth), px(style.borderRightWidth), px(style.borderBottomWidth), px(style.borderLeftWidth),
    ].map((v) => (Object.is(v, -0) ? 0 : v));
    if (el.closest('[data-node][style*="display:none"]') !== null) {
      if (parent >= 0) return box.map(() => 0);
      box[2] = 0;
      box[3] = 0;
    }
    return box;
  }

  // Our numbers are whole, the browser's are not. Rounding moves an edge by
  // half a unit at most, and an edge within 0.1 of a half may round either
  // way (our 32-bit floats and the browser's fixed point land on different
  // sides of it): an offset (x, y) may differ by 0.6, a size (the distance
  // between two rounded edges) by 1.2. Only more counts.
  const slack = FIELDS.map((field) => (field === 'x' || field === 'y' ? 0.6 : 1.2));
  // The browser's boxes may reach further above or left of the root than
  // ours: both views move by as much more, and the stages grow to hold both.
  function fitStages() {
    const origins = [...document.querySelectorAll('.origin')];
    const zooms = [...document.querySelectorAll('.zoom')];
    const stages = [...document.querySelectorAll('.stage')];
    let [left, top] = [px(origins[0].style.left), px(origins[0].style.top)];
    let [right, bottom] = [px(zooms[0].style.width), px(zooms[0].style.height)];
    const root = cssEls[0].getBoundingClientRect();
    for (const el of cssEls) {
      const rect = el.getBoundingClientRect();
      if (rect.width === 0 && rect.height === 0) continue;
      const x = (rect.x - root.x) / scale;
      const y = (rect.y - root.y) / scale;
      left = Math.max(left, -x);
      top = Math.max(top, -y);
      right = Math.max(right, left + x + rect.width / scale);
      bottom = Math.max(bottom, top + y + rect.height / scale);
    }
    const grownBy = [left - px(origins[0].style.left), top - px(origins[0].style.top)];
    right = Math.max(right, px(zooms[0].style.width) + grownBy[0]);
    bottom = Math.max(bottom, px(zooms[0].style.height) + grownBy[1]);
    for (const origin of origins) Object.assign(origin.style, { left: `${left}px`, top: `${top}px` });
    for (const zoom of zooms) Object.assign(zoom.style, { width: `${right}px`, height: `${bottom}px` });
    for (const stage of stages) Object.assign(stage.style, { width: `${right * scale}px`, height: `${bottom * scale}px` });
  }

  const differ = (ours, theirs, f) => !(Math.abs(ours - theirs) <= slack[f]) && !(ours === theirs);
  const report = { nodes: nodes.length, differences: [], error: null };
  const browser = [];
  if (cssEls.length !== nodes.length) {
    report.error = `the CSS view has ${cssEls.length} node elements for ${nodes.length} nodes`;
  } else {
    cssEls.forEach((el, i) => {
      el.classList.add(`d${nodes[i].depth % DATA.tints}`);
      el.dataset.i = String(i);
      browser.push(browserBox(el, i));
    });
    nodes.forEach((node, i) => {
      FIELDS.forEach((field, f) => {
        if (differ(node.ours[f], browser[i][f], f)) {
          report.differences.push({ index: i, path: node.path, name: node.name, field, ours: node.ours[f], browser: browser[i][f] });
        }
      });
    });
  }
  // Labels in the browser's view, as in ours: set once its boxes are read
  // (they are absolutely placed, so they would not move anything anyway).
  cssEls.forEach((el, i) => {
    el.dataset.label = nodes[i].label;
  });
  fitStages();
  const header = document.querySelector('header');
  document.documentElement.style.setProperty('--header-height', `${header.offsetHeight + 8}px`);
  const differing = new Set(report.differences.map((d) => d.index));
  for (const i of differing) {
    cssEls[i].classList.add('differs');
    oursEls.get(i)?.classList.add('differs');
  }

  const shown = (v) => String(Math.round(v * 1000) / 1000);
  const labelOf = (i) => `${nodes[i].name === null ? '' : `${nodes[i].name}: `}${nodes[i].path}`;
  const status = document.getElementById('status');
  if (report.error !== null) {
    status.textContent = report.error;
    status.className = 'differ';
  } else if (differing.size === 0) {
    status.textContent = `the browser agrees: ${nodes.length} node${nodes.length === 1 ? '' : 's'}, every box within the rounding`;
    status.className = 'agree';
  } else {
    status.textContent = `${differing.size} of ${nodes.length} nodes differ from the browser (outlined in red)`;
    status.className = 'differ';
  }
  const list = document.getElementById('differences');
  for (const d of report.differences) {
    const item = document.createElement('li');
    item.textContent = `${labelOf(d.index)}  ${d.field}: ours ${shown(d.ours)}, browser ${shown(d.browser)}`;
    item.dataset.i = String(d.index);
    list.append(item);
  }
  list.closest('.panel').hidden = report.differences.length === 0;

  // Hover and pinning: a node under the pointer (or the one clicked last)
  // is highlighted in both views and described in the panel.
  const info = document.getElementById('info');
  let hot = null;
  let pinned = null;
  function show(i) {
    if (hot !== null) {
      cssEls[hot]?.classList.remove('hot');
      oursEls.get(hot)?.classList.remove('hot');
    }
    hot = i;
    info.replaceChildren();
    if (i === null) {
      info.textContent = 'Hover a node in either view to see its style and both boxes; click to keep it.';
      return;
    }
    cssEls[i]?.classList.add('hot');
    oursEls.get(i)?.classList.add('hot');
    const title = document.createElement('h2');
    title.textContent = labelOf(i);
    const table = document.createElement('table');
    table.innerHTML = '<tr><th>field</th><th>ours</th><th>browser</th></tr>';
    FIELDS.forEach((field, f) => {
      const row = table.insertRow();
      const theirs = browser[i]?.[f];
      if (theirs !== undefined && differ(nodes[i].ours[f], theirs, f)) row.className = 'differs';
      for (const text of [field, shown(nodes[i].ours[f]), theirs === undefined ? '?' : shown(theirs)]) row.insertCell().textContent = text;
    });
    const style = document.createElement('pre');
    style.textContent = `style ${JSON.stringify(nodes[i].style, null, 1).replace(/\n\s*/g, ' ')}`;
    info.append(title, table, style);
  }
  const indexOf = (target) => {
    const el = target instanceof Element ? target.closest('[data-node], .box') : null;
    return el === null || el.dataset.i === undefined ? null : Number(el.dataset.i);
  };
  const views = document.getElementById('views');
  views.addEventListener('mouseover', (event) => {
    const i = indexOf(event.target);
    if (i !== null) show(i);
  });
  views.addEventListener('mouseleave', () => show(pinned));
  views.addEventListener('click', (event) => {
    pinned = indexOf(event.target);
    show(pinned);
  });
  list.addEventListener('click', (event) => {
    const item = event.target.closest('li');
    if (item === null) return;
    pinned = Number(item.dataset.i);
    show(pinned);
    cssEls[pinned].scrollIntoView({ block: 'center', inline: 'center' });
  });
  show(null);

  // Side by side, or one view over the other.
  const buttons = [...document.querySelectorAll('[data-mode]')];
  for (const button of buttons) {
    button.addEventListener('click', () => {
      views.classList.toggle('overlay', button.dataset.mode === 'overlay');
      for (const b of buttons) b.setAttribute('aria-pressed', String(b === button));
    });
  }
  window.pavonaReport = report;
}

/**
 * The page of a laid-out case: `tree` holds it as layoutCase built it,
 * `nodes` are layoutCase's records (pre-order), `testCase` the checked case
 * with the available size used; `scale` is the number of page pixels per
 * layout unit. Returns the page as a string.
 */
function htmlView(tree, testCase, nodes, title, { scale = 1 } = {}) {
  const data = nodeData(tree, nodes);
  const ours = oursMarkup(data);
  const { width, height } = testCase.available;
  const available = `${width} × ${height === null || height === undefined ? 'unbounded' : height}`;
  // Boxes above or left of the root (negative margins, say) stay on the
  // stage: both views are moved right and down by as much.
  const [ox, oy] = [-ours.left, -ours.top];
  const [stageWidth, stageHeight] = [ox + Math.max(width, ours.right), oy + Math.max(height ?? 0, ours.bottom)];
  const stage = (content) =>
    `<div class="stage" style="width:${stageWidth * scale}px;height:${stageHeight * scale}px">` +
    `<div class="zoom" style="width:${stageWidth}px;height:${stageHeight}px;transform:scale(${scale});--label:${10 / scale}px">` +
    `<div class="origin" style="left:${ox}px;top:${oy}px">${content}</div></div></div>`;
  const cssCase = { available: { width, height: height ?? null }, root: testCase.root, font: testCase.font };
  const key = [
    ['border', BORDER_FILL],
    ['padding', PADDING_FILL],
    ['content (tint by depth)', CONTENT_FILLS[0]],
    ['text leaf\u2019s measured size (browser view)', TEXT_FILL],
  ]
    .map(([name, fill]) => `<span style="background:${fill}"></span>${escapeHtml(name)}`)
    .join('');
  return [
    '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">',
    `<meta name="viewport" content="width=device-width"><title>${escapeHtml(title)}: pavona_layout beside the browser</title>`,
    `<style>${PAGE_STYLE}</style></head><body>`,
    `<header><h1>${escapeHtml(title)}</h1><span>available ${escapeHtml(available)}${scale === 1 ? '' : `, drawn at ${escapeHtml(String(scale))}\u00d7`}</span><span id="status">comparing…</span>`,
    '<span><button type="button" data-mode="side" aria-pressed="true">side by side</button> ',
    '<button type="button" data-mode="overlay" aria-pressed="false">overlay</button></span>',
    `<span class="key">${key}</span></header><main>`,
    '<div class="panel" id="differences-panel" hidden><h2>differences (click one to select its node)</h2><ol id="differences"></ol></div>',
    '<div id="layout"><div id="views">',
    `<section id="css-view"><h2>browser (CSS)</h2>${stage(caseMarkup(cssCase))}</section>`,
    `<section id="ours-view"><h2>pavona_layout</h2>${stage(ours.markup + wordsMarkup(tree, nodes, data, testCase.font))}</section>`,
    '</div><aside><div class="panel" id="info"></div></aside></div></main>',
    `<script type="application/json" id="case-data">${scriptJson({ fields: FIELDS, tints: CONTENT_FILLS.length, scale, nodes: data })}</script>`,
    `<script>(${pageScript.toString()})();</script>`,
    '</body></html>',
    '',
  ].join('\n');
}

module.exports = { htmlView, MAX_DEPTH, FIELDS };
