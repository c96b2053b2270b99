#!/usr/bin/env node
// Makes a Debian bullseye sysroot (glibc 2.31, libstdc++ 10) for one architecture from Debian's own packages,
// without touching the system's apt configuration: an apt configuration of its own (sources, lists and cache in
// the cache folder) downloads the .deb files, dpkg -x unpacks them. The mirror is the one the machine's apt
// sources name, with the suite changed to bullseye. Prints the sysroot's path.
// Usage: node scripts/prebuilds/sysroot.js amd64|arm64
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { cacheDir } = require('./cache.js');

const SUITE = 'bullseye';
// The C library, the kernel headers and GCC 10's runtime (static libstdc++ and libgcc, their headers, crt files;
// the shared libstdc++ is for running Node.js itself on this glibc).
const PACKAGES = ['libc6', 'libc6-dev', 'linux-libc-dev', 'libgcc-s1', 'libgcc-10-dev', 'libstdc++6', 'libstdc++-10-dev'];

function fail(message) {
  console.error(`sysroot: ${message}`);
  process.exit(1);
}

function run(command, args, env) {
  const result = spawnSync(command, args, { env: { ...process.env, ...env }, encoding: 'utf8' });
  if (result.error) fail(`cannot run ${command} (${result.error.message})`);
  if (result.status !== 0) fail(`${command} ${args.join(' ')} failed:\n${result.stdout}${result.stderr}`);
  return result.stdout;
}

// The first Debian archive URI of the machine's apt sources (deb822 .sources files or the one-line format), and
// the keyring it is signed with.
function debianMirror() {
  const entries = [];
  const partsDir = '/etc/apt/sources.list.d';
  const files = fs.existsSync(partsDir) ? fs.readdirSync(partsDir).map((name) => path.join(partsDir, name)) : [];
  for (const file of ['/etc/apt/sources.list', ...files]) {
    if (!fs.existsSync(file)) continue;
    const text = fs.readFileSync(file, 'utf8');
    if (file.endsWith('.sources')) {
      for (const stanza of text.split(/\n\s*\n/)) {
        const field = (name) => stanza.match(new RegExp(`^${name}:\\s*(.+)$`, 'mi'))?.[1].trim();
        const uris = field('URIs');
        if (uris) entries.push({ uri: uris.split(/\s+/)[0], suites: field('Suites') ?? '', keyring: field('Signed-By') });
      }
    } else if (file.endsWith('.list')) {
      for (const line of text.split('\n')) {
        const match = line.match(/^deb\s+(?:\[([^\]]*)\]\s+)?(\S+)\s+(\S+)/);
        if (match) entries.push({ uri: match[2], suites: match[3], keyring: match[1]?.match(/signed-by=(\S+)/)?.[1] });
      }
    }
  }
  // The main archive, not its security or updates suites.
  const main = entries.find((entry) => /(^|\s)[a-z]+(\s|$)/.test(entry.suites) && !/security/.test(entry.uri));
  if (main === undefined) fail('no Debian archive found in the apt sources of this machine');
  return main;
}

function aptConfig(work, arch) {
  const mirror = debianMirror();
  for (const dir of ['lists/partial', 'archives/partial', 'parts', 'prefs']) {
    fs.mkdirSync(path.join(work, dir), { recursive: true });
  }
  const fallbackKeyring = '/usr/share/keyrings/debian-archive-keyring.gpg';
  const keyring = mirror.keyring && fs.existsSync(mirror.keyring) ? mirror.keyring : fallbackKeyring;
  fs.writeFileSync(path.join(work, 'sources.list'), `deb [arch=${arch} signed-by=${keyring}] ${mirror.uri} ${SUITE} main\n`);
  fs.writeFileSync(path.join(work, 'status'), '');
  const config = path.join(work, 'apt.conf');
  fs.writeFileSync(
    config,
    [
      `Dir::State "${work}";`,
      `Dir::State::Lists "${path.join(work, 'lists')}";`,
      `Dir::State::status "${path.join(work, 'status')}";`,
      `Dir::Cache "${work}";`,
      `Dir::Cache::archives "${path.join(work, 'archives')}";`,
      `Dir::Etc::SourceList "${path.join(work, 'sources.list')}";`,
      `Dir::Etc::SourceParts "${path.join(work, 'parts')}";`,
      `Dir::Etc::PreferencesParts "${path.join(work, 'prefs')}";`,
      `APT::Architecture "${arch}";`,
      `APT::Architectures { "${arch}"; };`,
      // Files in the cache folder belong to whoever runs this; apt's download user may not be able to write there.
      'APT::Sandbox::User "root";',
      '',
    ].join('\n'),
  );
  return { APT_CONFIG: config };
}

// Absolute symbolic links point into the build machine's own root; within the sysroot they must be relative.
function relativiseLinks(root, dir = root) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isSymbolicLink()) {
      const target = fs.readlinkSync(file);
      if (path.isAbsolute(target)) {
        fs.unlinkSync(file);
        fs.symlinkSync(path.relative(path.dirname(file), path.join(root, target)) || '.', file);
      }
    } else if (entry.isDirectory()) {
      relativiseLinks(root, file);
    }
  }
}

function sysroot(arch) {
  if (!['amd64', 'arm64'].includes(arch)) fail(`unknown architecture ${arch} (amd64 or arm64)`);
  const root = path.join(cacheDir, `sysroot-${SUITE}-${arch}`);
  const ready = path.join(root, '.ready');
  if (fs.existsSync(ready)) return root;
  const work = path.join(cacheDir, `apt-${SUITE}-${arch}`);
  const env = aptConfig(work, arch);
  run('apt-get', ['update', '-qq'], env);
  const debs = path.join(work, 'debs');
  fs.rmSync(debs, { recursive: true, force: true });
  fs.mkdirSync(debs, { recursive: true });
  const download = spawnSync('apt-get', ['download', '-qq', ...PACKAGES.map((name) => `${name}:${arch}`)], {
    cwd: debs,
    env: { ...process.env, ...env },
    encoding: 'utf8',
  });
  if (download.status !== 0) fail(`apt-get download failed:\n${download.stdout}${download.stderr}`);
  fs.rmSync(root, { recursive: true, force: true });
  fs.mkdirSync(root, { recursive: true });
  for (const deb of fs.readdirSync(debs).filter((name) => name.endsWith('.deb'))) run('dpkg', ['-x', path.join(debs, deb), root]);
  relativiseLinks(root);
  fs.writeFileSync(ready, `${fs.readdirSync(debs).join('\n')}\n`);
  return root;
}

module.exports = { sysroot };

if (require.main === module) console.log(sysroot(process.argv[2] ?? 'amd64'));
