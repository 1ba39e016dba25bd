"""serve_folder.py ROOT PORT [PAUSE_MS]: serves ROOT on 127.0.0.1:PORT, pausing PAUSE_MS between
64 KiB pieces of each body, so that a client's download progress can be seen."""

import functools
import http.server
import shutil
import sys
import time

root, port = sys.argv[1], int(sys.argv[2])
pause = (int(sys.argv[3]) if len(sys.argv) > 3 else 0) / 1000.0


class Handler(http.server.SimpleHTTPRequestHandler):
    def copyfile(self, source, outputfile):
        if pause <= 0:
            shutil.copyfileobj(source, outputfile)
            return
        while True:
            piece = source.read(65536)
            if not piece:
                return
            outputfile.write(piece)
            outputfile.flush()
            time.sleep(pause)

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    allow_reuse_address = True
    daemon_threads = True


Server(("127.0.0.1", port), functools.partial(Handler, directory=root)).serve_forever()
