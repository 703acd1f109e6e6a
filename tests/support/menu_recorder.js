'use strict';
// Runs a menu script, read from standard input as Windows-1252 bytes (as UTF-8 given the
// argument "utf-8"), against a recording stand-in for the menu object, and prints the
// menu it built: one line per entry, in outline order, two spaces of indent per level,
// "text|url|message", with control characters shown as \xHH, and a last line
// "evil() ran N times" if it did.
// A call that names no existing parent, bad arguments or a script that does not
// parse or run ends it with status 1.
//
// The script runs in a context of its own that holds only theMenu and evil, so the
// header's "var PageID" works and nothing else is there to be called.

const fs = require('fs');
const vm = require('vm');

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unused bytes keep
// their Latin-1 code points, as the editor's text streams map them.
const kHigh = [
    0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039, 0x152, 0x8d, 0x17d, 0x8f,
    0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178,
];

function Decode(bytes) {
    if (process.argv[2] === 'utf-8')
        return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
    return bytes.toString('latin1').replace(/[\x80-\x9f]/g, c => String.fromCharCode(kHigh[c.charCodeAt(0) - 0x80]));
}

const entries = []; // in the order they were added: {text, url, message, children}
const roots = [];
let evilRuns = 0;

function Add(call, parent, kind, text, url, message) {
    if (arguments.length !== 6)
        throw new Error(`${call} takes 5 arguments, not ${arguments.length - 1}`);
    const root = call === 'addEntry' && parent === -1;
    if (!root && !(Number.isInteger(parent) && parent >= 0 && parent < entries.length))
        throw new Error(`${call}(${parent}, ...) names no entry; ${entries.length} exist`);
    if (kind !== 'Folder' && kind !== 'Document')
        throw new Error(`${call}: kind ${kind}`);
    for (const field of [text, url, message])
        if (typeof field !== 'string')
            throw new Error(`${call}: ${typeof field} where a string is due`);
    const entry = {text, url, message, children: []};
    (root ? roots : entries[parent].children).push(entry);
    entries.push(entry);
    return entries.length - 1;
}

function Show(text) {
    return text.replace(/[\x00-\x1f\x7f]/g, c => '\\x' + c.charCodeAt(0).toString(16).padStart(2, '0'));
}

function Print(list, indent, lines) {
    for (const entry of list) {
        lines.push(indent + [entry.text, entry.url, entry.message].map(Show).join('|'));
        Print(entry.children, indent + '  ', lines);
    }
    return lines;
}

const theMenu = Object.freeze({
    addEntry: (...args) => Add('addEntry', ...args),
    addChild: (...args) => Add('addChild', ...args),
});
const context = vm.createContext({theMenu, evil: () => ++evilRuns});
try {
    vm.runInContext(Decode(fs.readFileSync(0)), context, {filename: 'menu.txt'});
} catch (error) {
    process.stderr.write(`${error}\n`);
    process.exit(1);
}
const lines = Print(roots, '', []);
if (evilRuns > 0)
    lines.push(`evil() ran ${evilRuns} times`);
process.stdout.write(lines.map(line => line + '\n').join(''));
