// The class page's table, kept up to date while the class works: every few seconds the
// server's rows of the same view are asked for, and only when the class has changed (the
// generation it answers for) are they put in place, saying how many are new. The teacher's
// focus and filters stay as they are; a hidden tab asks nothing.
const EVERY_MS = 5000;

const rows = document.getElementById('records-rows');
const news = document.getElementById('records-news');

function recordIds() {
    return new Set([...rows.querySelectorAll('tr[data-id]')].map((row) => row.dataset.id));
}

// What has the focus inside the rows, to be found again among the new ones.
function focusedLink() {
    const focused = document.activeElement;
    return rows.contains(focused) ? focused.getAttribute('href') : null;
}

function replaceRows(html) {
    const before = recordIds();
    const focused = focusedLink();
    rows.innerHTML = html;
    const added = [...recordIds()].filter((id) => !before.has(id)).length;
    if (focused) {
        const again = [...rows.querySelectorAll('a')].find(
            (link) => link.getAttribute('href') === focused,
        );
        (again ?? document.getElementById('records-region')).focus({ preventScroll: true });
    }
    if (added > 0) {
        news.textContent = added === 1 ? '1 new record' : `${added} new records`;
    }
    document.getElementById('records-none')?.remove();
}

let generation = rows?.dataset.generation;
let timer = null;

async function poll() {
    timer = null;
    try {
        const answer = await fetch(rows.dataset.rows, {
            headers: { 'If-None-Match': `"${generation}"` },
            credentials: 'same-origin',
        });
        if (answer.status === 200) {
            const html = await answer.text();
            generation = (answer.headers.get('ETag') ?? '').replaceAll('"', '');
            replaceRows(html);
        } else if (answer.status === 403) {
            // The session ended (signed out elsewhere, a new password, a long pause): the
            // table would only look live.
            news.textContent = 'You are signed out: reload the page to sign in again.';
            return;
        }
    } catch {
        // The server is away for a moment: asked again at the next turn.
    }
    schedule();
}

function schedule() {
    if (timer === null && document.visibilityState === 'visible') {
        timer = setTimeout(poll, EVERY_MS);
    }
}

if (rows && news) {
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible') {
            schedule();
        } else if (timer !== null) {
            clearTimeout(timer);
            timer = null;
        }
    });
    schedule();
}
