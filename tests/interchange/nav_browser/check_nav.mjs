// The accessible navigation in headless Chromium, scripts on and off, narrow and wide:
// axe-core finds no violation, with the folders closed and all open; Tab reaches every
// link and every folder's control, Enter and Space open each folder and close it again,
// and with the script Escape closes the folder around the focus, focus going back to its
// control. All is read back from the document. Exits 1 with each fault on standard error.
// Usage: node check_nav.mjs NODE_MODULES WORK_DIR CHROMIUM NAV...
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [modules, work, chromium, ...navs] = process.argv.slice(2);
const require = createRequire(join(resolve(modules), 'index.js'));
const puppeteer = require('puppeteer-core');
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const faults = [];
const fault = (where, what) => faults.push(`${where}: ${what}`);

// The fragment inside a page of its own, as a template would include it; the page is
// index.html, so that the script marks the link to index.html as the page shown.
function PageOf(nav) {
    const folder = join(work, nav.replace(/\W/g, '-'));
    mkdirSync(folder, { recursive: true });
    const path = join(folder, 'index.html');
    writeFileSync(path, '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
        + '<title>Navigation</title>\n</head>\n<body>\n<header>\n' + readFileSync(join(work, nav), 'utf8')
        + '</header>\n<main>\n<h1>Navigation</h1>\n<p>The page.</p>\n</main>\n</body>\n</html>\n');
    return pathToFileURL(path).href;
}

async function Violations(page) {
    if (!(await page.evaluate(() => typeof window.axe !== 'undefined')))
        await page.evaluate(axeSource);
    const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    return results.violations.map((v) => `${v.id} (${v.nodes.length}): ${v.nodes[0].html.slice(0, 120)}`);
}

// What has the focus: its kind, whether it is in the navigation, and its folder's state.
const Focused = (page) => page.evaluate(() => {
    const element = document.activeElement;
    const nav = document.querySelector('nav');
    const details = element && element.localName === 'summary' ? element.parentElement : null;
    return {
        inNav: !!element && nav.contains(element),
        tag: element ? element.localName : '',
        href: element && element.localName === 'a' ? element.getAttribute('href') : null,
        summary: element ? [...nav.querySelectorAll('summary')].indexOf(element) : -1,
        open: details ? details.open : null,
        menu: details ? details.classList.contains('ramure-nav-menu') : false,
    };
});

const State = (page) => page.evaluate(() => {
    const nav = document.querySelector('nav');
    return {
        links: [...nav.querySelectorAll('a[href]')].map((a) => a.getAttribute('href')),
        folders: [...nav.querySelectorAll('details')].map((d) => ({ open: d.open, menu: d.classList.contains('ramure-nav-menu'),
            shown: d.querySelector(':scope > summary').getClientRects().length > 0 })),
        current: [...nav.querySelectorAll('[aria-current="page"]')].map((a) => a.getAttribute('href')),
    };
});

async function Press(page, key, shift = false) {
    if (shift) await page.keyboard.down('Shift');
    await page.keyboard.press(key);
    if (shift) await page.keyboard.up('Shift');
}

// Walks the navigation with Tab (or Shift+Tab), from outside it, until focus leaves it;
// where open is given, each folder control found in the other state gets Enter or Space,
// in turn, and must then be in that state. Gives the links reached.
async function Walk(page, where, { backward = false, open = null, limit = 2000 } = {}) {
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    const reached = new Set();
    let entered = false;
    let toggles = 0;
    for (let step = 0; step < limit; ++step) {
        await Press(page, 'Tab', backward);
        const focus = await Focused(page);
        if (!focus.inNav) {
            if (entered) return reached;
            continue;
        }
        entered = true;
        if (focus.href !== null) reached.add(focus.href);
        if (open !== null && focus.summary >= 0 && focus.open !== open) {
            await Press(page, toggles++ % 2 === 0 ? 'Enter' : 'Space');
            const after = await Focused(page);
            if (after.open !== open || after.summary !== focus.summary)
                fault(where, `${toggles % 2 ? 'Enter' : 'Space'} on folder control ${focus.summary} left it ${after.open ? 'open' : 'closed'}`);
        }
    }
    fault(where, `focus did not leave the navigation in ${limit} steps`);
    return reached;
}

// With the script: from the last link, Escape closes each folder around it in turn, focus
// going to that folder's control, up to the outermost one that shows a control.
async function CheckEscape(page, where) {
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    await Press(page, 'Tab', true);
    const depth = await page.evaluate(() => {
        let count = 0;
        for (let d = document.activeElement.closest('details'); d; d = d.parentElement.closest('details'))
            if (d.querySelector(':scope > summary').getClientRects().length > 0) ++count;
        return count;
    });
    if (depth === 0) fault(where, 'the last link is in no folder');
    for (let step = 0; step < depth; ++step) {
        await Press(page, 'Escape');
        const focus = await Focused(page);
        if (focus.summary < 0 || focus.open !== false)
            fault(where, `Escape ${step + 1} of ${depth} left focus on ${focus.tag}, its folder ${focus.open ? 'open' : 'not closed'}`);
    }
}

const browser = await puppeteer.launch({
    executablePath: chromium, headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', `--user-data-dir=${join(work, 'profile')}`],
});
try {
    for (const nav of navs) {
        const url = PageOf(nav);
        for (const scripts of [true, false]) {
            for (const width of [375, 1280]) {
                const where = `${nav}, scripts ${scripts ? 'on' : 'off'}, ${width}px`;
                const page = await browser.newPage();
                await page.setJavaScriptEnabled(scripts);
                await page.setViewport({ width, height: 800 });
                await page.goto(url, { waitUntil: 'load' });
                // The page's own script never ran; the check's reading and axe-core need
                // scripts again, which does not run it afterwards.
                if (!scripts) await page.setJavaScriptEnabled(true);
                const start = await State(page);
                const menu = start.folders.find((f) => f.menu);
                if (!menu || menu.open) fault(where, 'the menu does not start folded');
                if (menu && menu.shown !== (width < 768)) fault(where, `the menu's control ${menu.shown ? 'shows' : 'is hidden'}`);
                const expectCurrent = scripts && start.links.includes('index.html') ? ['index.html'] : [];
                if (JSON.stringify(start.current) !== JSON.stringify(expectCurrent))
                    fault(where, `aria-current on [${start.current}], not [${expectCurrent}]`);
                for (const v of await Violations(page)) fault(`${where}, folded`, v);

                const reached = await Walk(page, where, { open: true });
                const opened = await State(page);
                const missed = opened.links.filter((href) => !reached.has(href));
                if (missed.length) fault(where, `Tab does not reach ${missed.length} links, as ${missed[0]}`);
                const closed = opened.folders.filter((f) => f.shown && !f.open).length;
                if (closed) fault(where, `${closed} folders did not open`);
                for (const v of await Violations(page)) fault(`${where}, unfolded`, v);

                if (scripts) {
                    await CheckEscape(page, where);
                    await Walk(page, where, { open: true });
                }
                await Walk(page, where, { backward: true, open: false });
                const after = await State(page);
                const left = after.folders.filter((f) => f.shown && f.open).length;
                if (left) fault(where, `${left} folders did not close`);
                console.log(`${where}: ${reached.size} links reached, ${opened.folders.length} folders`);
                await page.close();
            }
        }
    }
} finally {
    await browser.close();
}
for (const line of faults) console.error(line);
process.exit(faults.length ? 1 : 0);
