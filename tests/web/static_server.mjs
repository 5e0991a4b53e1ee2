// A static web server on 127.0.0.1 for the browser tests: the files of one folder (the web
// build) and a few more given as bytes (lesson zips, native screenshots), on a free port.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.zip': 'application/zip',
    '.png': 'image/png',
};

// extra: a Map from an address path ('/lessons.zip') to the bytes served there.
export async function serveFolder(folder, extra = new Map()) {
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://here').pathname);
        const local = path === '/' ? '/index.html' : path;
        let body = extra.get(local);
        if (!body) {
            try {
                body = await readFile(join(folder, normalize(local).replace(/^(\.\.[/\\])+/, '')));
            } catch {
                response.writeHead(404).end();
                return;
            }
        }
        response.writeHead(200, {
            'Content-Type': TYPES[extname(local)] ?? 'application/octet-stream',
            'Cache-Control': 'no-store',
        });
        response.end(body);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        address: `http://127.0.0.1:${server.address().port}`,
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}
