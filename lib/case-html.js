'use strict';
// Turns a layout case into the HTML that the browser renders for it: the CSS
// emulation shared by the conformance fixtures (tools/fixtures) and the
// viewer's HTML view and compare mode. What each keyword and unit text means,
// and what any other text falls back to, comes from the addon's keyword table
// (src/style/keywords.json); how each meaning is written in CSS lives here
// and nowhere else. Every node is a border-box element, every text leaf
// holds one child of its measured size, a paragraph its text in the case's
// font (lib/case-font.js), and the root is an
// inline-level box inside a containing block of the available size.

const { resolveFont } = require('./case-font.js');

const SEL_NODE = 'data-node';
const SEL_TEXT = 'data-text';

function num(v) {
  return String(v);
}

// CSS has no negative padding, border width or gap: a browser drops such a
// declaration (and a dropped border width would mean "medium"), while the
// engine lays them out as 0. Those values are written as 0.
function nonNegative(v) {
  return v < 0 ? 0 : v;
}

function edges(e, clamp = (v) => v) {
  const side = (v) => `${num(clamp(v ?? 0))}px`;
  const given = e ?? {};
  return `${side(given.top)} ${side(given.right)} ${side(given.bottom)} ${side(given.left)}`;
}

// The keyword texts of the style fields, as the addon translates them
// (src/style/keywords.json): each text names an engine value, any other text
// the field's fallback. The CSS keyword of an engine value is the field's
// text spelt as the value's name in CSS (FlexStart: flex-start), or else the
// first text that names it (NoWrap: nowrap).
const KEYWORD_FIELDS = require('../src/style/keywords.json').fields;
const cssSpelling = (value) => value.replace(/[A-Z]/g, (c, at) => (at === 0 ? '' : '-') + c.toLowerCase());
const CSS_KEYWORDS = Object.fromEntries(
  Object.entries(KEYWORD_FIELDS).map(([field, { keywords }]) => {
    const css = new Map();
    for (const [text, value] of Object.entries(keywords)) {
      if (!css.has(value) || text === cssSpelling(value)) css.set(value, text);
    }
    return [field, css];
  }),
);

// The engine value of a field's text.
function engineValue(field, text) {
  const { keywords, fallback } = KEYWORD_FIELDS[field];
  return typeof text === 'string' && Object.hasOwn(keywords, text) ? keywords[text] : fallback;
}

// The CSS keyword of a field's text.
function keyword(field, text) {
  return CSS_KEYWORDS[field].get(engineValue(field, text));
}

function length(dimension) {
  const unit = engineValue('unit', dimension.unit);
  if (unit === 'Auto') return 'auto';
  return unit === 'Percent' ? `${num(dimension.value)}%` : `${num(dimension.value)}px`;
}

function maxLength(dimension) {
  return engineValue('unit', dimension.unit) === 'Auto' ? 'none' : length(dimension);
}

function display(style, isRoot) {
  const value = engineValue('display', style.display);
  if (value === 'None') return 'none';
  const inner = keyword('display', style.display) === 'grid' ? 'grid' : 'flex';
  return isRoot ? `inline-${inner}` : inner;
}

// The CSS declarations of one node's element.
function declarations(style, isRoot) {
  const d = ['box-sizing:border-box'];
  d.push(`position:${keyword('position', style.position)}`);
  d.push(`display:${display(style, isRoot)}`);
  if (isRoot) d.push('vertical-align:top');
  const overflow = keyword('overflow', style.overflow);
  if (overflow !== 'visible') d.push(`overflow:${overflow}`, 'scrollbar-width:none');
  if (style.width) d.push(`width:${length(style.width)}`);
  if (style.height) d.push(`height:${length(style.height)}`);
  if (style.minWidth) d.push(`min-width:${length(style.minWidth)}`);
  if (style.minHeight) d.push(`min-height:${length(style.minHeight)}`);
  if (style.maxWidth) d.push(`max-width:${maxLength(style.maxWidth)}`);
  if (style.maxHeight) d.push(`max-height:${maxLength(style.maxHeight)}`);
  if (style.flexDirection !== undefined) d.push(`flex-direction:${keyword('flexDirection', style.flexDirection)}`);
  if (style.flexWrap !== undefined) d.push(`flex-wrap:${keyword('flexWrap', style.flexWrap)}`);
  if (style.flexGrow !== undefined) d.push(`flex-grow:${num(style.flexGrow)}`);
  if (style.flexShrink !== undefined) d.push(`flex-shrink:${num(style.flexShrink)}`);
  if (style.flexBasis) d.push(`flex-basis:${length(style.flexBasis)}`);
  if (style.alignItems !== undefined) d.push(`align-items:${keyword('alignItems', style.alignItems)}`);
  if (style.alignSelf !== undefined) d.push(`align-self:${keyword('alignSelf', style.alignSelf)}`);
  if (style.alignContent !== undefined) d.push(`align-content:${keyword('alignContent', style.alignContent)}`);
  if (style.justifyContent !== undefined) d.push(`justify-content:${keyword('justifyContent', style.justifyContent)}`);
  d.push(`margin:${edges(style.margin)}`);
  d.push(`padding:${edges(style.padding, nonNegative)}`);
  d.push(`border-style:solid`, `border-width:${edges(style.border, nonNegative)}`);
  d.push(`column-gap:${num(nonNegative(style.columnGap ?? style.gap ?? 0))}px`);
  d.push(`row-gap:${num(nonNegative(style.rowGap ?? style.gap ?? 0))}px`);
  return d.join(';');
}

function textElement(text) {
  const [w, h] = text ?? [0, 0];
  return (
    `<div ${SEL_TEXT} style="width:${num(w)}px;height:${num(h)}px;flex:none;` +
    'box-sizing:content-box;margin:0;padding:0;border:0"></div>'
  );
}

// A paragraph node ("text" a string): a block in the case's font whose text
// the browser wraps, as createText lays it out.
const TEXT_ALIGN = new Set(['left', 'center', 'right', 'justify']);
function paragraphElement(node, font, isRoot) {
  const display = isRoot ? 'display:inline-block' : 'display:block';
  const align = TEXT_ALIGN.has(node.align) ? node.align : 'left';
  const css =
    `${declarations(node.style ?? {}, isRoot).replace(/display:[a-z-]+/, display)};font-family:'${font.family}',monospace;` +
    `font-size:${num(font.size)}px;line-height:${num(font.lineHeight)}px;white-space:normal;text-align:${align}`;
  const text = node.text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  return `<div ${SEL_NODE} style="${css}">${text}</div>`;
}

function nodeElement(node, isRoot, font) {
  if (typeof node.text === 'string') return paragraphElement(node, font, isRoot);
  const children = node.children ?? [];
  const inner = children.length === 0 ? textElement(node.text) : children.map((c) => nodeElement(c, false, font)).join('');
  return `<div ${SEL_NODE} style="${declarations(node.style ?? {}, isRoot)}">${inner}</div>`;
}

// The containing block of the available size with the root inside it as an
// inline-level box.
function caseMarkup(layoutCase) {
  const { width, height } = layoutCase.available;
  const block =
    `width:${num(width)}px;height:${height === null ? 'auto' : `${num(height)}px`};` +
    'margin:0;padding:0;border:0;line-height:0;display:block;box-sizing:content-box';
  const font = layoutCase.font === undefined ? null : resolveFont(layoutCase.font);
  return `<div id="containing-block" style="${block}">${nodeElement(layoutCase.root, true, font)}</div>`;
}

// The whole page of a case.
function caseHtml(layoutCase) {
  return (
    '<!DOCTYPE html><html><head><meta charset="utf-8">' +
    `<title>${layoutCase.name}</title></head>` +
    `<body style="margin:0;padding:0">${caseMarkup(layoutCase)}</body></html>`
  );
}

module.exports = { caseHtml, caseMarkup, declarations, SEL_NODE, SEL_TEXT };
