'use strict';
// A stand-in for the menu object that a menu script talks to. The script's addEntry and
// addChild calls build a list of entries here; once the page has loaded, the list is
// shown as a nested, collapsible list: folders open and close on a click and from the
// keyboard, documents are links (bar those of an unsafe scheme: text with a warning),
// and an entry's message is its title and shows in the status line while it is pointed
// at or has the focus. Each text and message takes its direction from its own first
// strong character (dir="auto"), so a right-to-left text in a left-to-right menu, or the
// reverse, reads as written. The file keeps to ASCII, which every encoding holds alike.
var theMenu = (function () {
    var entries = []; // in the order of the calls: the numbers the script hands back
    var roots = [];

    function Add(call, parent, kind, text, url, message) {
        var entry = {kind: String(kind), text: String(text), url: String(url), message: String(message), children: []};
        if (call === 'addEntry' && parent === -1)
            roots.push(entry);
        else if (typeof parent === 'number' && entries[parent])
            entries[parent].children.push(entry);
        else
            throw new Error(call + '(' + parent + ', ...) names no entry; ' + entries.length + ' exist');
        entries.push(entry);
        return entries.length - 1;
    }

    return {
        addEntry: function (parent, kind, text, url, message) {
            return Add('addEntry', parent, kind, text, url, message);
        },
        addChild: function (parent, kind, text, url, message) {
            return Add('addChild', parent, kind, text, url, message);
        },
        roots: roots,
        entries: entries,
        failure: null, // what went wrong while the script ran, if anything
    };
})();

window.addEventListener('error', function (event) {
    if (!theMenu.failure)
        theMenu.failure = event.message + (event.lineno ? ' (line ' + event.lineno + ')' : '');
});

document.addEventListener('DOMContentLoaded', function () {
    var tree = document.getElementById('menu');
    var status = document.getElementById('status');
    var idle = status.textContent;

    // The scheme that a browser reads in url, or '' when url is relative: what comes before
    // the first ":", unless a "/", "?" or "#" comes first, with every ASCII control and space
    // in it dropped, as a browser drops tabs and line breaks anywhere and controls and spaces
    // at the ends. Malformed schemes are kept as they are, so that they count as unknown.
    function SchemeOf(url) {
        var head = /^[^:\/?#]*:/.exec(url);
        return head ? head[0].slice(0, -1).replace(/[\x00-\x20\x7f]/g, '') : '';
    }

    // Whether the page may make url a live link: a relative URL (a path, "#top", "?q", or
    // "//host/path", which takes the page's own scheme), or http, https or mailto in any case.
    // Any other scheme (javascript:, data:, vbscript:, file:, one unknown) may run the
    // entry's text as code or open what the visitor did not choose; the page shows it as text.
    function IsSafeLink(url) {
        var scheme = SchemeOf(url);
        return scheme === '' || /^(https?|mailto)$/i.test(scheme);
    }

    function ShowStatus(text) {
        status.textContent = text === '' ? idle : text;
    }

    function Build(entry, list) {
        var item = document.createElement('li');
        var row = document.createElement('div');
        var folder = entry.children.length > 0;
        var unsafe = entry.url !== '' && !IsSafeLink(entry.url);
        var label;
        item.setAttribute('role', 'treeitem');
        item.className = folder ? 'folder' : 'document';
        row.className = 'row';
        if (folder || entry.url === '' || unsafe) {
            label = document.createElement('span');
        } else {
            label = document.createElement('a');
            label.href = entry.url;
        }
        label.className = 'label';
        label.dir = 'auto';
        label.textContent = entry.text;
        label.title = entry.message;
        label.tabIndex = -1;
        row.appendChild(label);
        if (entry.url !== '') {
            var address = document.createElement(folder && !unsafe ? 'a' : 'span');
            address.className = 'address';
            address.textContent = entry.url;
            if (folder && !unsafe) {
                address.href = entry.url;
                address.title = entry.message;
                address.tabIndex = -1;
            }
            row.appendChild(address);
        }
        if (unsafe) {
            var scheme = SchemeOf(entry.url).toLowerCase();
            var why = 'The link is not shown: its scheme, ' + scheme + ':, could run code or open what the '
                + 'visitor did not choose. Only http, https, mailto and relative URLs are links here.';
            var warning = document.createElement('span');
            warning.className = 'unsafe';
            warning.textContent = 'not a link: unsafe scheme ' + scheme + ':';
            warning.title = why;
            label.setAttribute('aria-description', why);
            row.appendChild(warning);
        }
        item.appendChild(row);
        row.addEventListener('mouseover', function () { ShowStatus(entry.message); });
        row.addEventListener('mouseout', function () { ShowStatus(''); });
        label.addEventListener('focus', function () { ShowStatus(entry.message); });
        if (folder) {
            var group = document.createElement('ul');
            group.setAttribute('role', 'group');
            item.setAttribute('aria-expanded', 'false');
            group.hidden = true;
            entry.children.forEach(function (child) { Build(child, group); });
            item.appendChild(group);
            label.addEventListener('click', function () { Toggle(item); label.focus(); });
        }
        list.appendChild(item);
    }

    function Toggle(item, open) {
        var group = item.querySelector(':scope > ul');
        if (!group)
            return;
        if (open === undefined)
            open = group.hidden;
        group.hidden = !open;
        item.setAttribute('aria-expanded', open ? 'true' : 'false');
    }

    // The labels a visitor sees now, in order: the keyboard moves among them.
    function VisibleLabels() {
        return Array.prototype.filter.call(tree.querySelectorAll('.label'), function (label) {
            return label.offsetParent !== null;
        });
    }

    function Focus(label) {
        if (!label)
            return;
        tree.querySelectorAll('.label[tabindex="0"]').forEach(function (other) { other.tabIndex = -1; });
        label.tabIndex = 0;
        label.focus();
    }

    tree.addEventListener('keydown', function (event) {
        var label = event.target.closest('.label');
        if (!label)
            return;
        var item = label.closest('li');
        var open = item.getAttribute('aria-expanded');
        var labels = VisibleLabels();
        var at = labels.indexOf(label);
        switch (event.key) {
        case 'ArrowDown': Focus(labels[at + 1]); break;
        case 'ArrowUp': Focus(labels[at - 1]); break;
        case 'Home': Focus(labels[0]); break;
        case 'End': Focus(labels[labels.length - 1]); break;
        case 'ArrowRight':
            if (open === 'false')
                Toggle(item, true);
            else if (open === 'true')
                Focus(item.querySelector(':scope > ul .label'));
            break;
        case 'ArrowLeft':
            if (open === 'true') {
                Toggle(item, false);
            } else {
                var parent = item.parentElement.closest('li');
                if (parent)
                    Focus(parent.querySelector('.label'));
            }
            break;
        case 'Enter':
        case ' ':
            if (open === null)
                return;
            Toggle(item);
            break;
        default:
            return;
        }
        event.preventDefault();
    });

    theMenu.roots.forEach(function (entry) { Build(entry, tree); });
    Focus(null);
    var first = tree.querySelector('.label');
    if (first)
        first.tabIndex = 0;

    document.getElementById('open-all').addEventListener('click', function () {
        tree.querySelectorAll('li.folder').forEach(function (item) { Toggle(item, true); });
    });
    document.getElementById('close-all').addEventListener('click', function () {
        tree.querySelectorAll('li.folder').forEach(function (item) { Toggle(item, false); });
    });
    var count = document.getElementById('count');
    count.textContent = theMenu.entries.length + (theMenu.entries.length === 1 ? ' entry' : ' entries');
    if (theMenu.failure) {
        var failure = document.getElementById('failure');
        failure.textContent = 'The menu script stopped: ' + theMenu.failure;
        failure.hidden = false;
    }
});
