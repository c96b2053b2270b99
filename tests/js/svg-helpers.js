'use strict';
// Helpers for the SVG tests: a strict well-formedness check of the XML that
// toSVG writes, and a reader of its elements and attributes.

const NAME = '[A-Za-z_][\\w.:-]*';
const ATTRIBUTE = new RegExp(`\\s+(${NAME})="([^"<]*)"`, 'g');
const TAG = new RegExp(`^<(/?)(${NAME})((?:\\s+${NAME}="[^"<]*")*)\\s*(/?)>`);

function checkEntities(text, where) {
  for (const match of text.matchAll(/&([^;\s]*);?/g)) {
    if (!/^&(lt|gt|amp|quot|apos|#\d+|#x[0-9a-fA-F]+);$/.test(match[0])) {
      throw new Error(`bad entity reference ${JSON.stringify(match[0])} in ${where}`);
    }
  }
}

/**
 * Parses the SVG document as XML (elements, attributes, text; no comments,
 * CDATA or processing instructions, which toSVG never writes) and throws on
 * anything that is not well-formed. Returns the elements in document order:
 * { name, attributes, text, parent } with `text` the element's own text.
 */
function parseXml(source) {
  const elements = [];
  const open = [];
  let i = 0;
  let root = null;
  while (i < source.length) {
    if (source[i] === '<') {
      const match = TAG.exec(source.slice(i));
      if (!match) throw new Error(`malformed tag at offset ${i}: ${JSON.stringify(source.slice(i, i + 40))}`);
      const [whole, closing, name, attributeText, selfClosing] = match;
      if (closing) {
        if (attributeText || selfClosing) throw new Error(`malformed end tag </${name}> at offset ${i}`);
        const top = open.pop();
        if (!top || top.name !== name) throw new Error(`</${name}> at offset ${i} closes <${top ? top.name : 'nothing'}>`);
      } else {
        if (root && open.length === 0) throw new Error(`second root element <${name}> at offset ${i}`);
        const attributes = {};
        for (const [, key, value] of attributeText.matchAll(ATTRIBUTE)) {
          if (key in attributes) throw new Error(`duplicate attribute ${key} on <${name}>`);
          checkEntities(value, `attribute ${key}`);
          attributes[key] = value;
        }
        const element = { name, attributes, text: '', parent: open[open.length - 1] ?? null };
        elements.push(element);
        root ??= element;
        if (!selfClosing) open.push(element);
      }
      i += whole.length;
    } else {
      const end = source.indexOf('<', i);
      const text = source.slice(i, end < 0 ? source.length : end);
      if (open.length === 0 && text.trim() !== '') throw new Error(`text outside the root element at offset ${i}`);
      if (text.includes('>')) throw new Error(`raw '>' in text at offset ${i}`);
      checkEntities(text, 'text');
      if (open.length > 0) open[open.length - 1].text += text;
      i += text.length;
    }
  }
  if (open.length > 0) throw new Error(`unclosed <${open[open.length - 1].name}>`);
  if (!root || root.name !== 'svg') throw new Error('the root element is not <svg>');
  return elements;
}

function unescapeXml(text) {
  return text.replace(/&(lt|gt|amp|quot|apos);/g, (_, name) => ({ lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" })[name]);
}

// The border-box rects: one per drawn node, keyed by node id.
function boxRects(elements) {
  const rects = new Map();
  for (const element of elements) {
    if (element.name !== 'rect' || element.attributes.class !== 'box') continue;
    const id = Number(element.attributes['data-id']);
    if (rects.has(id)) throw new Error(`node ${id} has two box rects`);
    const { x, y, width, height } = element.attributes;
    rects.set(id, { x: Number(x), y: Number(y), width: Number(width), height: Number(height) });
  }
  return rects;
}

module.exports = { parseXml, unescapeXml, boxRects };
