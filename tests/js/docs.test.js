'use strict';
// The user's documentation runs as written. Every code block of README.md, CONTRIBUTING.md and docs/*.md is
// taken by its fence's language:
//   js, mjs   run with node in an empty project that has this package installed; the block must exit 0, and when
//             a ```text block follows it directly, what it prints must be that text
//   ts        type-checked together with tsc --strict in the same project
//   console   lines "$ npx pavona-layout ARGS" run the viewer in that project (ARGS split at spaces); the lines
//             below each, up to the next "$ ", are what it prints ("Chromium N" stands for any version)
//   sh, text, json  shown, not run (installs, builds, long suites; output; case files)
// Relative links of the same files must name files that the packed tarball holds, and anchors must name headings.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { missingBrowser } = require('../../lib/browser.js');

const ROOT = path.join(__dirname, '..', '..');
const BIN = path.join(ROOT, 'bin', 'pavona-layout.js');
const DOCS = [
  'README.md',
  'CONTRIBUTING.md',
  ...fs
    .readdirSync(path.join(ROOT, 'docs'))
    .filter((name) => name.endsWith('.md'))
    .map((name) => `docs/${name}`),
].filter((file) => fs.existsSync(path.join(ROOT, file)));

// The fenced blocks of a Markdown text, with their language, body and line; fences may be indented (in a list).
function codeBlocks(text) {
  const blocks = [];
  const lines = text.split('\n');
  for (let i = 0; i < lines.length; i++) {
    const open = /^( *)```(\S*)\s*$/.exec(lines[i]);
    if (open === null) continue;
    const [, indent, language] = open;
    const body = [];
    let j = i + 1;
    while (j < lines.length && !new RegExp(`^ {0,${indent.length}}\`\`\`\\s*$`).test(lines[j])) body.push(lines[j++].slice(indent.length));
    blocks.push({ language, body: body.join('\n') + '\n', line: i + 1, end: j + 1 });
    i = j;
  }
  // A text block right after a block (nothing but blank lines between) is that block's output.
  for (let k = 0; k + 1 < blocks.length; k++) {
    const between = lines.slice(blocks[k].end, blocks[k + 1].line - 1);
    if (blocks[k + 1].language === 'text' && between.every((line) => line.trim() === '')) blocks[k].output = blocks[k + 1].body;
  }
  return blocks;
}

// An empty project with the package installed as a user installs it (a link to this checkout).
function userProject() {
  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-docs-'));
  fs.mkdirSync(path.join(project, 'node_modules'));
  fs.symlinkSync(ROOT, path.join(project, 'node_modules', 'pavona_layout'), 'junction');
  fs.writeFileSync(path.join(project, 'package.json'), '{ "name": "docs-probe", "private": true }\n');
  return project;
}

// Why the project cannot be made here (Wine's file system has no links), or false.
const noLinks = (() => {
  const probe = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-link-'));
  try {
    fs.symlinkSync(ROOT, path.join(probe, 'link'), 'junction');
    return false;
  } catch (error) {
    return `the package cannot be linked into a project here (${error.code})`;
  } finally {
    fs.rmSync(probe, { recursive: true, force: true });
  }
})();

const all = DOCS.flatMap((file) => codeBlocks(fs.readFileSync(path.join(ROOT, file), 'utf8')).map((block) => ({ ...block, file })));
const where = (block) => `${block.file}:${block.line}`;

test('every code block is marked with a language this test knows', () => {
  for (const block of all) assert.ok(['js', 'mjs', 'ts', 'console', 'sh', 'text', 'json'].includes(block.language), `${where(block)}: fence language "${block.language}"`);
});

test('JavaScript blocks run unchanged and print the text that follows them', { skip: noLinks }, () => {
  const project = userProject();
  const blocks = all.filter((block) => block.language === 'js' || block.language === 'mjs');
  assert.ok(blocks.length > 0);
  blocks.forEach((block, i) => {
    const file = path.join(project, `block-${i}.${block.language === 'mjs' ? 'mjs' : 'js'}`);
    fs.writeFileSync(file, block.body);
    const result = spawnSync(process.execPath, [file], { cwd: project, encoding: 'utf8', timeout: 30000 });
    assert.equal(result.status, 0, `${where(block)} exits with ${result.status}:\n${result.stderr}`);
    if (block.output !== undefined) assert.equal(result.stdout, block.output, `${where(block)} prints what the text says`);
  });
});

test('TypeScript blocks type-check under --strict', { skip: noLinks || (fs.existsSync(path.join(ROOT, 'node_modules', 'typescript')) ? false : 'typescript is not installed') }, () => {
  const blocks = all.filter((block) => block.language === 'ts');
  if (blocks.length === 0) return;
  const project = userProject();
  const files = blocks.map((block, i) => {
    const name = `block-${i}.ts`;
    fs.writeFileSync(path.join(project, name), `export {};\n${block.body}`);
    return name;
  });
  const config = { compilerOptions: { strict: true, noEmit: true, module: 'node16', moduleResolution: 'node16', target: 'es2022', types: [] }, files };
  fs.writeFileSync(path.join(project, 'tsconfig.json'), JSON.stringify(config));
  const tsc = path.join(ROOT, 'node_modules', 'typescript', 'bin', 'tsc');
  const result = spawnSync(process.execPath, [tsc, '-p', project], { cwd: project, encoding: 'utf8' });
  assert.equal(result.status, 0, `${blocks.map(where).join(', ')}:\n${result.stdout}`);
});

test('console blocks print what they show', { skip: noLinks }, () => {
  const project = userProject();
  const browser = missingBrowser();
  const anyChromium = (text) => text.replace(/Chromium [\d.]+/g, 'Chromium N');
  for (const block of all.filter((b) => b.language === 'console')) {
    const sessions = block.body.split(/^(?=\$ )/m).filter((part) => part.trim() !== '');
    for (const session of sessions) {
      const [command, ...output] = session.split('\n');
      const match = /^\$ npx pavona-layout (.*)$/.exec(command);
      assert.ok(match, `${where(block)}: only "$ npx pavona-layout ..." runs here, not ${JSON.stringify(command)}`);
      const args = match[1].split(' ').filter(Boolean);
      if (args.includes('--compare') && browser !== null) continue;
      const result = spawnSync(process.execPath, [BIN, ...args], { cwd: project, encoding: 'utf8', timeout: 60000 });
      assert.equal(result.status, 0, `${where(block)}: ${command}\n${result.stderr}`);
      assert.equal(anyChromium(result.stdout), anyChromium(output.join('\n')), `${where(block)}: ${command}`);
    }
  }
});

// GitHub's anchor of a heading: lower case, punctuation dropped, spaces as hyphens.
const slug = (heading) =>
  heading
    .toLowerCase()
    .replace(/[^\p{L}\p{N}\s_-]/gu, '')
    .trim()
    .replace(/\s/g, '-');

test('relative links name files that the package ships, and headings that exist', (t) => {
  const packed = spawnSync(process.platform === 'win32' ? 'npm.cmd' : 'npm', ['pack', '--dry-run', '--json', '--ignore-scripts'], { cwd: ROOT, encoding: 'utf8', shell: process.platform === 'win32' });
  // Under Wine there is no npm.
  if (packed.error?.code === 'ENOENT' || (process.platform === 'win32' && packed.status === 9009)) return t.skip('npm is not on the PATH');
  assert.equal(packed.status, 0, packed.stderr);
  const shipped = new Set(JSON.parse(packed.stdout)[0].files.map((file) => file.path));
  const anchors = new Map();
  const anchorsOf = (file) => {
    if (!anchors.has(file)) {
      const text = fs.readFileSync(path.join(ROOT, file), 'utf8').replace(/^ *```[\s\S]*?^ *```/gm, '');
      anchors.set(file, new Set([...text.matchAll(/^#+ (.*)$/gm)].map(([, heading]) => slug(heading))));
    }
    return anchors.get(file);
  };
  for (const file of DOCS) {
    assert.ok(shipped.has(file), `${file} is in the package`);
    const text = fs.readFileSync(path.join(ROOT, file), 'utf8').replace(/^ *```[\s\S]*?^ *```/gm, '');
    for (const [, target] of text.matchAll(/\]\(([^)\s]+)\)/g)) {
      if (/^[a-z]+:/.test(target)) continue;
      const [name, anchor] = target.split('#');
      const linked = name === '' ? file : path.posix.normalize(path.posix.join(path.posix.dirname(file), name));
      assert.ok(shipped.has(linked), `${file} links to ${target}: ${linked} is not in the package`);
      if (anchor !== undefined) assert.ok(anchorsOf(linked).has(anchor), `${file} links to ${target}: no such heading in ${linked}`);
    }
  }
});
