'use strict';
// The paragraph examples of docs/text.md run as written.

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const run = (file, ...args) => execFileSync(process.execPath, [path.join(__dirname, '..', '..', 'examples', file), ...args], { encoding: 'utf8' });

test('examples/text-terminal.js draws a closed card of the asked width, every word inside it', () => {
  for (const columns of ['44', '24']) {
    const rows = run('text-terminal.js', columns).trimEnd().split('\n');
    // A wide character takes two cells.
    const cells = (row) => [...row].reduce((sum, c) => sum + (/[\u2e80-\ua4cf]/.test(c) ? 2 : 1), 0);
    for (const row of rows) assert.equal(cells(row), Number(columns), row);
    assert.match(rows[0], /^┌─+┐$/);
    assert.match(rows[rows.length - 1], /^└─+┘$/);
    const words = rows.slice(1, -1).map((row) => row.slice(1, -1)).join(' ').split(/\s+/).filter(Boolean).join(' ');
    assert.match(words, /^Wrapping text A paragraph wraps .* 日本語\. Runs of spaces collapse\.$/);
  }
});

let nodeCanvas = true;
try {
  require.resolve('canvas');
} catch {
  nodeCanvas = false;
}

test('examples/text-canvas.js draws every word inside its card', { skip: nodeCanvas && 'node-canvas is installed: the example writes card.png' }, () => {
  const calls = run('text-canvas.js').trim().split('\n');
  const [, , width, height] = JSON.parse(`[${/^fillRect\((.*)\)$/.exec(calls[0])[1]}]`);
  const words = calls.filter((c) => c.startsWith('fillText(')).map((c) => JSON.parse(`[${c.slice(9, -1)}]`));
  assert.equal(words.map((w) => w[0]).join(' '), 'Cards, chat bubbles and editors draw paragraphs: this one wraps to the card, breaking at spaces and after the hyphen of a long- term plan.');
  for (const [, x, y] of words) assert.ok(x >= 16 && x < width - 16 && y > 12 && y < height - 12, `${x}, ${y}`);
});
