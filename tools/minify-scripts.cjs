// Writes each script given, made small (names shortened, spaces and
// comments gone, its licence notice kept), into the folder named first:
//   node minify-scripts.cjs OUT-FOLDER SCRIPT...
// The preview pages carry the PDF viewer's scripts in this form: a page
// receives and reads half the bytes at every open.
'use strict';
const fs = require('fs');
const path = require('path');

// Debian's node modules are in /usr/share/nodejs (NODE_PATH).
function terser() {
  try {
    return require('terser');
  } catch (e) {
    throw new Error('terser cannot be loaded (Debian: node-terser): ' + e.message);
  }
}

(async () => {
  const [out, ...scripts] = process.argv.slice(2);
  if (!out || scripts.length === 0) throw new Error('usage: minify-scripts.cjs OUT-FOLDER SCRIPT...');
  const { minify } = terser();
  fs.mkdirSync(out, { recursive: true });
  for (const script of scripts) {
    // Names shortened and nothing rewritten: the scripts behave as given.
    const made = await minify(fs.readFileSync(script, 'utf8'), {
      compress: false,
      mangle: true,
      format: { comments: /@lic|@preserve|^!/ }
    });
    if (!made.code) throw new Error('nothing made of ' + script);
    const target = path.join(out, path.basename(script));
    fs.writeFileSync(target + '.part', made.code);
    fs.renameSync(target + '.part', target);
  }
})().catch((error) => {
  console.error('minify-scripts: ' + error.message);
  process.exit(1);
});
