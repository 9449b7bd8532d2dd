<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Caution: US Federal law restricts this device to sale by or on the order of a physician or clinician.</source>
        <translation>Achtung: Nach US-Bundesrecht darf dieses Produkt nur an Ärzte oder Kliniker oder auf deren Anordnung verkauft werden.</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Date of
manufacture</source>
        <translation>Herstell-
datum</translation>
    </message>
    <message>
        <source>Consult
instruction
for use</source>
        <translation>Gebrauchs-
anweisung
beachten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>AuthenticationDialog</name>
    <message>
        <source>Authentication Required</source>
        <translation>Authentifizierung erforderlich</translation>
    </message>
    <message>
        <source>The server %1 requires a username and password.</source>
        <translation>Der Server %1 erfordert einen Benutzernamen und ein Passwort.</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Anmelden</translation>
    </message>
</context>
<context>
    <name>AuthorizationWidget</name>
    <message>
        <source>Please log in with your myVANTOREL account</source>
        <translation>Bitte melden Sie sich mit Ihrem myVANTOREL-Konto an</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Passwort vergessen?</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Authorizing...</source>
        <translation>Anmeldung läuft...</translation>
    </message>
</context>
<context>
    <name>ChangeImplantDialog</name>
    <message>
        <source>Change Implant</source>
        <translation>Implantat wechseln</translation>
    </message>
    <message>
        <source>Product line:</source>
        <translation>Produktlinie:</translation>
    </message>
    <message>
        <source>Implant model</source>
        <translation>Implantatmodell</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>When you replace an implant, the VANTOREL Guide design will be deleted because it will no longer fit your planning.</source>
        <translation>Wenn Sie ein Implantat ersetzen, wird das Design des VANTOREL Guide gelöscht, da es nicht mehr zu Ihrer Planung passt.</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Change implant</source>
        <translation>Implantat wechseln</translation>
    </message>
</context>
<context>
    <name>Core::PathProvider</name>
    <message>
        <source>The folder %1 belongs to another user.</source>
        <translation>Der Ordner %1 gehört einem anderen Benutzer.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be used: %2.</source>
        <translation>Der Ordner %1 kann nicht verwendet werden: %2.</translation>
    </message>
    <message>
        <source>The folder %1 is a symbolic link of another user.</source>
        <translation>Der Ordner %1 ist eine symbolische Verknüpfung eines anderen Benutzers.</translation>
    </message>
    <message>
        <source>The folder %1 is a symbolic link to a folder of another user.</source>
        <translation>Der Ordner %1 ist eine symbolische Verknüpfung auf einen Ordner eines anderen Benutzers.</translation>
    </message>
    <message>
        <source>The folder %1 belongs to the user %2.</source>
        <translation>Der Ordner %1 gehört dem Benutzer %2.</translation>
    </message>
</context>
<context>
    <name>Core::SingleInstanceController</name>
    <message>
        <source>No runtime folder is set (the variable XDG_RUNTIME_DIR is empty).</source>
        <translation>Es ist kein Laufzeitordner festgelegt (die Variable XDG_RUNTIME_DIR ist leer).</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>Other users may reach the folder %1: its mode is %2.</source>
        <translation>Andere Benutzer können auf den Ordner %1 zugreifen: Seine Zugriffsrechte sind %2.</translation>
    </message>
    <message>
        <source>The folder %1 has the mode %2 instead of 0700.</source>
        <translation>Der Ordner %1 hat die Zugriffsrechte %2 statt 0700.</translation>
    </message>
    <message>
        <source>The folder %1 lies too deep: the channel&apos;s path in it would be longer than the system allows.</source>
        <translation>Der Ordner %1 liegt zu tief: Der Pfad des Kanals darin wäre länger, als das System zulässt.</translation>
    </message>
    <message>
        <source>The channel could not be opened in the folder %1.</source>
        <translation>Der Kanal konnte im Ordner %1 nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The runtime folder %1 is not an absolute path (the variable XDG_RUNTIME_DIR), so it is not used.</source>
        <translation>Der Laufzeitordner %1 ist kein absoluter Pfad (die Variable XDG_RUNTIME_DIR) und wird daher nicht verwendet.</translation>
    </message>
</context>
<context>
    <name>EditorApp</name>
    <message>
        <source>The running %1 did not answer, so this request was not handed to it.

It may be busy: wait a moment and try again. If it does not respond at all, close it and start %1 again.</source>
        <translation>Der laufende %1 hat nicht geantwortet, daher wurde diese Anfrage nicht an ihn übergeben.

Er ist möglicherweise beschäftigt: Warten Sie einen Moment und versuchen Sie es erneut. Wenn er gar nicht reagiert, schließen Sie ihn und starten Sie %1 erneut.</translation>
    </message>
    <message>
        <source>The arguments are too long to hand to the running %1.</source>
        <translation>Die Argumente sind zu lang, um sie an den laufenden %1 zu übergeben.</translation>
    </message>
    <message>
        <source>%1 cannot start</source>
        <translation>%1 kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1 cannot start: it cannot keep its files in folders of its own.</source>
        <translation>%1 kann nicht gestartet werden: Es kann seine Dateien nicht in Ordnern ablegen, die nur ihm gehören.</translation>
    </message>
    <message>
        <source>%1 does not use a folder that another user made, nor a link that another user made or that leads to another user&apos;s folder: that user could read what %1 keeps there, or replace it.</source>
        <translation>%1 verwendet weder einen Ordner, den ein anderer Benutzer angelegt hat, noch eine Verknüpfung, die ein anderer Benutzer angelegt hat oder die zum Ordner eines anderen Benutzers führt: Dieser Benutzer könnte lesen, was %1 dort ablegt, oder es ersetzen.</translation>
    </message>
    <message>
        <source>Remove or rename each entry named above, for example by adding &quot;.old&quot; to its name, then start %1 again: it makes its folders anew, for you alone.</source>
        <translation>Entfernen Sie jeden oben genannten Eintrag oder benennen Sie ihn um, zum Beispiel indem Sie „.old“ an seinen Namen anhängen, und starten Sie %1 dann erneut: Es legt seine Ordner neu an, nur für Sie.</translation>
    </message>
    <message>
        <source>%1 cannot start: its log cannot be written: %2.

Check that you may write to your data folder and that it has room, then start %1 again.</source>
        <translation>%1 kann nicht gestartet werden: Sein Protokoll kann nicht geschrieben werden: %2.

Prüfen Sie, ob Sie in Ihren Datenordner schreiben dürfen und ob dort Platz ist, und starten Sie %1 dann erneut.</translation>
    </message>
    <message>
        <source>%1 was started by another user than the one these folders belong to, with that user&apos;s home, as sudo -E or su without &quot;-&quot; do. It makes nothing there, since that user could not use it afterwards. Start %1 as the user named above.</source>
        <translation>%1 wurde von einem anderen Benutzer gestartet als dem, dem diese Ordner gehören, mit dessen Home-Ordner, wie es sudo -E oder su ohne „-“ tun. Es legt dort nichts an, da dieser Benutzer es danach nicht verwenden könnte. Starten Sie %1 als der oben genannte Benutzer.</translation>
    </message>
    <message>
        <source>%1 cannot start: it found no folder of your own for the channel through which a running %1 takes the requests of a second start:

%2</source>
        <translation>%1 kann nicht gestartet werden: Für den Kanal, über den ein laufender %1 die Anfragen eines zweiten Starts entgegennimmt, wurde kein Ordner gefunden, der nur Ihnen gehört:

%2</translation>
    </message>
    <message>
        <source>Give a folder that is open to others or has another mode than 0700 the mode 0700 (in a terminal: chmod 700 and the folder).</source>
        <translation>Geben Sie einem Ordner, der für andere offen ist oder andere Zugriffsrechte als 0700 hat, die Zugriffsrechte 0700 (in einem Terminal: chmod 700 und der Ordner).</translation>
    </message>
    <message>
        <source>Remove or rename what another user made and what stands in a folder&apos;s place.</source>
        <translation>Entfernen Sie, was ein anderer Benutzer angelegt hat und was an der Stelle eines Ordners steht, oder benennen Sie es um.</translation>
    </message>
    <message>
        <source>Make each folder named above that does not exist.</source>
        <translation>Legen Sie jeden oben genannten Ordner an, der nicht vorhanden ist.</translation>
    </message>
    <message>
        <source>Then start %1 again.</source>
        <translation>Starten Sie %1 dann erneut.</translation>
    </message>
</context>
<context>
    <name>ImplantCatalog::ChangeImplantController</name>
    <message>
        <source>Loading implants...</source>
        <translation>Implantate werden geladen...</translation>
    </message>
    <message>
        <source>Loading implant model...</source>
        <translation>Implantatmodell wird geladen...</translation>
    </message>
    <message>
        <source>No Implants library service is configured, so no connection was attempted.</source>
        <translation>Es ist kein Dienst der Implantatbibliothek konfiguriert, daher wurde kein Verbindungsversuch unternommen.</translation>
    </message>
</context>
<context>
    <name>ImplantTile</name>
    <message>
        <source>no preview</source>
        <translation>keine Vorschau</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&lt;html&gt;&lt;body&gt;Approve and upload changes in planning to myVANTOREL&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;Änderungen an der Planung freigeben und auf myVANTOREL hochladen&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Approve &amp;&amp; Upload</source>
        <translation>Freigeben &amp;&amp; Hochladen</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;body&gt;Revert ALL local changes in planning and open version from myVANTOREL&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;ALLE lokalen Änderungen an der Planung verwerfen und die Version von myVANTOREL öffnen&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Revert Changes</source>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Save locally for later review</source>
        <translation>Lokal speichern, um die Prüfung später fortzusetzen</translation>
    </message>
    <message>
        <source>Save Locally</source>
        <translation>Lokal speichern</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Change view layout</source>
        <translation>Ansichtslayout ändern</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Select tool</source>
        <translation>Auswahlwerkzeug</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Zoom tool</source>
        <translation>Zoomwerkzeug</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoomen</translation>
    </message>
    <message>
        <source>Pan tool</source>
        <translation>Verschiebewerkzeug</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Rotate tool</source>
        <translation>Drehwerkzeug</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Measure distance</source>
        <translation>Abstand messen</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Messen</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>Benutzerkonto</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Show help information</source>
        <translation>Hilfe anzeigen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Welcome to VANTOREL Editor!</source>
        <translation>Willkommen bei VANTOREL Editor!</translation>
    </message>
    <message>
        <source>This is a desktop application to review, edit and approve a planning proposal prepared by our VANTOREL technicians.</source>
        <translation>Mit dieser Desktop-Anwendung prüfen, bearbeiten und genehmigen Sie einen Planungsvorschlag, den unsere VANTOREL-Techniker erstellt haben.</translation>
    </message>
    <message>
        <source>Go to the %1 website, choose the planning proposal you would like to review and it will be opened automatically in VANTOREL Editor.</source>
        <translation>Rufen Sie die Website %1 auf und wählen Sie den Planungsvorschlag, den Sie prüfen möchten. Er wird automatisch in VANTOREL Editor geöffnet.</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <source>Browse your computer to open a previously archived planning.</source>
        <translation>Öffnen Sie eine zuvor archivierte Planung von Ihrem Computer.</translation>
    </message>
    <message>
        <source>Open archived planning</source>
        <translation>Archivierte Planung öffnen</translation>
    </message>
    <message>
        <source>Continue planning review for order &lt;font color=&quot;#233f7a&quot;&gt;%1&lt;/font&gt;</source>
        <translation>Prüfung der Planung für Auftrag &lt;font color=&quot;#233f7a&quot;&gt;%1&lt;/font&gt; fortsetzen</translation>
    </message>
    <message>
        <source>Open recent planning</source>
        <translation>Letzte Planung öffnen</translation>
    </message>
    <message>
        <source>* Planning saved with your local changes.</source>
        <translation>* Planung mit Ihren lokalen Änderungen gespeichert.</translation>
    </message>
    <message>
        <source>Opening the planning...</source>
        <translation>Planung wird geöffnet...</translation>
    </message>
    <message>
        <source>Loading objects...</source>
        <translation>Objekte werden geladen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Switch to view preset Implants</source>
        <translation>Zur Ansichtsvorgabe „Implantate“ wechseln</translation>
    </message>
    <message>
        <source>Implants</source>
        <translation>Implantate</translation>
    </message>
    <message>
        <source>Switch to view preset Esthetics</source>
        <translation>Zur Ansichtsvorgabe „Ästhetik“ wechseln</translation>
    </message>
    <message>
        <source>Esthetics</source>
        <translation>Ästhetik</translation>
    </message>
    <message>
        <source>Switch to view preset VANTOREL Guide</source>
        <translation>Zur Ansichtsvorgabe „VANTOREL Guide“ wechseln</translation>
    </message>
    <message>
        <source>VANTOREL Guide</source>
        <translation>VANTOREL Guide</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Switch to 3D view clipped by axial slice&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Zur an der axialen Schicht geschnittenen 3D-Ansicht wechseln&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Axial</source>
        <translation>Axial</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Switch to 3D view clipped by cross-sectional slice&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Zur am Querschnitt geschnittenen 3D-Ansicht wechseln&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Cross-sectional</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Brightness Tool</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Contrast Tool</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Instructions for Use</source>
        <translation>Gebrauchsanweisung</translation>
    </message>
    <message>
        <source>Contact Technical Support</source>
        <translation>Technischen Support kontaktieren</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>3D + Cross-sectional</source>
        <translation>3D + Querschnitt</translation>
    </message>
    <message>
        <source>3D + Axial</source>
        <translation>3D + Axial</translation>
    </message>
    <message>
        <source>Axial + Cross-sectional</source>
        <translation>Axial + Querschnitt</translation>
    </message>
    <message>
        <source>3D model</source>
        <translation>3D-Modell</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>MeasureTools::Measurement2dCreationTool</name>
    <message>
        <source>adding measurement &quot;%1&quot;</source>
        <translation>Messung „%1“ hinzufügen</translation>
    </message>
</context>
<context>
    <name>MeasureTools::Measurement3dCreationTool</name>
    <message>
        <source>adding measurement &quot;%1&quot;</source>
        <translation>Messung „%1“ hinzufügen</translation>
    </message>
</context>
<context>
    <name>Network::ChunkedUploadRequestHandler</name>
    <message>
        <source>No device to upload</source>
        <translation>Keine Datenquelle zum Hochladen</translation>
    </message>
</context>
<context>
    <name>Network::FileRequestHandler</name>
    <message>
        <source>Cannot %1 the local file &quot;%2&quot;: %3</source>
        <translation>Lokale Datei „%2“: Vorgang „%1“ nicht möglich: %3</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>es ist eine symbolische Verknüpfung</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>sie gehört einem anderen Benutzer</translation>
    </message>
</context>
<context>
    <name>Network::RequestHandler</name>
    <message>
        <source>A request of this handler is already running</source>
        <translation>Für diesen Handler läuft bereits eine Anfrage</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>Only https may be used for host &quot;%1&quot;</source>
        <translation>Für den Host „%1“ ist nur https zulässig</translation>
    </message>
    <message>
        <source>Unknown request method</source>
        <translation>Unbekannte Anfragemethode</translation>
    </message>
    <message>
        <source>The reply&apos;s content type &quot;%1&quot; is not &quot;%2&quot;</source>
        <translation>Der Inhaltstyp „%1“ der Antwort ist nicht „%2“</translation>
    </message>
    <message>
        <source>The reply redirects to &quot;%1&quot;, and this request follows no redirects</source>
        <translation>Die Antwort leitet nach „%1“ um, diese Anfrage folgt jedoch keinen Umleitungen</translation>
    </message>
    <message>
        <source>The reply redirects to an invalid address</source>
        <translation>Die Antwort leitet an eine ungültige Adresse um</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>Zu viele Umleitungen</translation>
    </message>
    <message>
        <source>The redirect to host &quot;%1&quot; over &quot;%2&quot; is not allowed</source>
        <translation>Die Umleitung zum Host „%1“ über „%2“ ist nicht zulässig</translation>
    </message>
    <message>
        <source>The reply redirects to &quot;%1&quot;, where the request&apos;s body cannot be sent again</source>
        <translation>Die Antwort leitet nach „%1“ um, wohin der Inhalt der Anfrage nicht erneut gesendet werden kann</translation>
    </message>
    <message>
        <source>Cannot take the reply</source>
        <translation>Die Antwort kann nicht übernommen werden</translation>
    </message>
    <message>
        <source>The reply is a redirect (HTTP %1) that was not followed</source>
        <translation>Die Antwort ist eine Umleitung (HTTP %1), der nicht gefolgt wurde</translation>
    </message>
    <message>
        <source>The transfer timed out: no data for %1 s</source>
        <translation>Zeitüberschreitung bei der Übertragung: %1 s lang keine Daten</translation>
    </message>
    <message>
        <source>Cannot end the request</source>
        <translation>Die Anfrage kann nicht beendet werden</translation>
    </message>
</context>
<context>
    <name>NotificationWidget</name>
    <message>
        <source>Backgound operation...</source>
        <translation>Hintergrundvorgang...</translation>
    </message>
</context>
<context>
    <name>OrderApprovedDialog</name>
    <message>
        <source>The planning has been successfully approved.</source>
        <translation>Die Planung wurde erfolgreich freigegeben.</translation>
    </message>
    <message>
        <source>  Go to myVANTOREL  </source>
        <translation>  Zu myVANTOREL  </translation>
    </message>
    <message>
        <source>You will receive an e-mail about the status of your order.</source>
        <translation>Sie erhalten eine E-Mail zum Status Ihres Auftrags.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Ordering::OrdersManager</name>
    <message>
        <source>Retrieving information about the planning...</source>
        <translation>Informationen zur Planung werden abgerufen...</translation>
    </message>
    <message>
        <source>Downloading the planning...</source>
        <translation>Planung wird heruntergeladen...</translation>
    </message>
    <message>
        <source>Uploading the planning...</source>
        <translation>Planung wird hochgeladen...</translation>
    </message>
    <message>
        <source>Approving the planning...</source>
        <translation>Planung wird freigegeben...</translation>
    </message>
    <message>
        <source>Synchronizing data with the server...</source>
        <translation>Daten werden mit dem Server synchronisiert...</translation>
    </message>
</context>
<context>
    <name>ProductInformation</name>
    <message>
        <source>The instructions for use are available in electronic form at &lt;a href=&apos;https://www.example.com/ifu&apos;&gt;www.example.com/ifu&lt;/a&gt;.</source>
        <translation>Die Gebrauchsanweisung ist in elektronischer Form unter &lt;a href=&apos;https://www.example.com/ifu&apos;&gt;www.example.com/ifu&lt;/a&gt; verfügbar.</translation>
    </message>
    <message>
        <source>Copyright Vantorel Software. All rights reserved.</source>
        <translation>Copyright Vantorel Software. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>A guided treatment needs the surgical instruments that match the planned implants and the guide: drills, drill stops and the implant drivers of each implant system.</source>
        <translation>Eine geführte Behandlung erfordert die chirurgischen Instrumente, die zu den geplanten Implantaten und zum Guide passen: Bohrer, Bohrstopps und die Eindrehinstrumente des jeweiligen Implantatsystems.</translation>
    </message>
    <message>
        <source>Please go to myVANTOREL to choose the instruments for this case.</source>
        <translation>Bitte wählen Sie auf myVANTOREL die Instrumente für diesen Fall aus.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Restart Now</source>
        <translation>Jetzt neu starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Please enter your username and password.</source>
        <translation>Bitte geben Sie Ihren Benutzernamen und Ihr Passwort ein.</translation>
    </message>
    <message>
        <source>There is no connection to the server. Please check your internet connection and try again.</source>
        <translation>Es besteht keine Verbindung zum Server. Bitte prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Authorization rejected by the server. Please try again later.</source>
        <translation>Die Anmeldung wurde vom Server abgelehnt. Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>The username or password is incorrect. Please try again.</source>
        <translation>Benutzername oder Passwort ist falsch. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>change &quot;%1&quot;</source>
        <translation>„%1“ ändern</translation>
    </message>
    <message>
        <source>delete item</source>
        <translation>Element löschen</translation>
    </message>
    <message>
        <source>delete measurement &quot;%1&quot;</source>
        <translation>Messung „%1“ löschen</translation>
    </message>
    <message>
        <source>delete implant &quot;%1&quot;</source>
        <translation>Implantat „%1“ löschen</translation>
    </message>
    <message>
        <source>delete &quot;%1&quot;</source>
        <translation>„%1“ löschen</translation>
    </message>
    <message>
        <source>delete VANTOREL Guide &quot;%1&quot;</source>
        <translation>VANTOREL Guide „%1“ löschen</translation>
    </message>
    <message>
        <source>add item</source>
        <translation>Element hinzufügen</translation>
    </message>
    <message>
        <source>add &quot;%1&quot;</source>
        <translation>„%1“ hinzufügen</translation>
    </message>
    <message>
        <source>move measurement point of &quot;%1&quot;</source>
        <translation>Messpunkt von „%1“ verschieben</translation>
    </message>
    <message>
        <source>set opacity for &quot;%1&quot;</source>
        <translation>Deckkraft von „%1“ einstellen</translation>
    </message>
    <message>
        <source>When adjusting the implants, the VANTOREL Guide design will be deleted because it will no longer fit your planning.&lt;br&gt;&lt;br&gt;Are you sure you want to continue?</source>
        <translation>Wenn Sie die Implantate anpassen, wird das Design des VANTOREL Guide gelöscht, da es nicht mehr zu Ihrer Planung passt.&lt;br&gt;&lt;br&gt;Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Continue editing</source>
        <translation>Weiter bearbeiten</translation>
    </message>
    <message>
        <source>transform &quot;%1&quot;</source>
        <translation>„%1“ transformieren</translation>
    </message>
    <message>
        <source>show &quot;%1&quot;</source>
        <translation>„%1“ einblenden</translation>
    </message>
    <message>
        <source>hide &quot;%1&quot;</source>
        <translation>„%1“ ausblenden</translation>
    </message>
    <message>
        <source>add objects</source>
        <translation>Objekte hinzufügen</translation>
    </message>
    <message>
        <source>show objects</source>
        <translation>Objekte einblenden</translation>
    </message>
    <message>
        <source>hide objects</source>
        <translation>Objekte ausblenden</translation>
    </message>
    <message>
        <source>Collisions</source>
        <translation>Kollisionen</translation>
    </message>
    <message>
        <source>no collisions are present</source>
        <translation>keine Kollisionen vorhanden</translation>
    </message>
    <message>
        <source>Show or hide collisions</source>
        <translation>Kollisionen ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Collision</source>
        <translation>Kollision</translation>
    </message>
    <message>
        <source>%1 is too close to nerve</source>
        <translation>%1 ist zu nah am Nerv</translation>
    </message>
    <message>
        <source>%1 is too close to %2</source>
        <translation>%1 ist zu nah an %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Implant %1 and Implant %2</source>
        <translation>&lt;b&gt;Restaurationsräume&lt;/b&gt; kollidieren: Implantat %1 und Implantat %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Implant %1 and Fixation Screw %2</source>
        <translation>&lt;b&gt;Restaurationsräume&lt;/b&gt; kollidieren: Implantat %1 und Fixierschraube %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Fixation Screw %1 and Implant %2</source>
        <translation>&lt;b&gt;Restaurationsräume&lt;/b&gt; kollidieren: Fixierschraube %1 und Implantat %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Fixation Screw %1 and Fixation Screw %2</source>
        <translation>&lt;b&gt;Restaurationsräume&lt;/b&gt; kollidieren: Fixierschraube %1 und Fixierschraube %2</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Selected implant is intended to use with VANTOREL Pilot Guide. Notice that the VANTOREL Guide price may change.&lt;br&gt;&lt;br&gt;Do you want to change to a VANTOREL Pilot Guide?</source>
        <translation>Das ausgewählte Implantat ist für die Verwendung mit dem VANTOREL Pilot Guide vorgesehen. Bitte beachten Sie, dass sich der Preis des VANTOREL Guide ändern kann.&lt;br&gt;&lt;br&gt;Möchten Sie zu einem VANTOREL Pilot Guide wechseln?</translation>
    </message>
    <message>
        <source>Change implant</source>
        <translation>Implantat wechseln</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot connect to the Implants library.&lt;br&gt;&lt;br&gt;Please check your internet connection or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann keine Verbindung zur Implantatbibliothek herstellen.&lt;br&gt;&lt;br&gt;Bitte prüfen Sie Ihre Internetverbindung oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The implant manufacturer no longer exists in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to change the implant.</source>
        <translation>Der Implantathersteller ist in der Implantatbibliothek nicht mehr vorhanden.&lt;br&gt;&lt;br&gt;Bitte &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;, um das Implantat zu wechseln.</translation>
    </message>
    <message>
        <source>The implant product line no longer exists in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to change the implant.</source>
        <translation>Die Produktlinie des Implantats ist in der Implantatbibliothek nicht mehr vorhanden.&lt;br&gt;&lt;br&gt;Bitte &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;, um das Implantat zu wechseln.</translation>
    </message>
    <message>
        <source>This Implant cannot be used because there is no realistic representation in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to use the implant.</source>
        <translation>Dieses Implantat kann nicht verwendet werden, da es in der Implantatbibliothek keine realistische Darstellung dafür gibt.&lt;br&gt;&lt;br&gt;Bitte &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;, um das Implantat zu verwenden.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot change the implant.&lt;br&gt;&lt;br&gt;Please check your internet connection or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann das Implantat nicht wechseln.&lt;br&gt;&lt;br&gt;Bitte prüfen Sie Ihre Internetverbindung oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot change the implant. The implant file contains invalid data.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann das Implantat nicht wechseln. Die Implantatdatei enthält ungültige Daten.&lt;br&gt;&lt;br&gt;Bitte &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Updating the Implants library...</source>
        <translation>Implantatbibliothek wird aktualisiert...</translation>
    </message>
    <message>
        <source>The Implants library updating failed!</source>
        <translation>Die Aktualisierung der Implantatbibliothek ist fehlgeschlagen!</translation>
    </message>
    <message>
        <source>rotate &quot;%1&quot;</source>
        <translation>„%1“ drehen</translation>
    </message>
    <message>
        <source>translate &quot;%1&quot;</source>
        <translation>„%1“ verschieben</translation>
    </message>
    <message>
        <source>Reading the planning...</source>
        <translation>Planung wird gelesen...</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht öffnen. Der Server hat die Anfrage abgelehnt.&lt;br&gt;&lt;br&gt;Bitte &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. An&amp;nbsp;internal&amp;nbsp;error&amp;nbsp;occurred.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht öffnen. Ein&amp;nbsp;interner&amp;nbsp;Fehler&amp;nbsp;ist&amp;nbsp;aufgetreten.&lt;br&gt;&lt;br&gt;Bitte &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The planning contains images with variable slice distance.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht öffnen. Die Planung enthält Bilder mit variablem Schichtabstand.&lt;br&gt;&lt;br&gt;Bitte &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The planning contains invalid data.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht öffnen. Die Planung enthält ungültige Daten.&lt;br&gt;&lt;br&gt;Bitte &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The connection to the server was interrupted.&lt;br&gt;&lt;br&gt;Please check your internet connection and try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht herunterladen. Die Verbindung zum Server wurde unterbrochen.&lt;br&gt;&lt;br&gt;Bitte prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut, oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht herunterladen. Der Server hat die Anfrage abgelehnt.&lt;br&gt;&lt;br&gt;Bitte versuchen Sie es später erneut oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning.&lt;br&gt;&lt;br&gt;Please check available space on your hard drive or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht herunterladen.&lt;br&gt;&lt;br&gt;Bitte prüfen Sie den freien Speicherplatz auf Ihrer Festplatte oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. An internal error occurred.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht herunterladen. Ein interner Fehler ist aufgetreten.&lt;br&gt;&lt;br&gt;Bitte versuchen Sie es später erneut oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has modifications on your computer.&lt;br&gt;&lt;br&gt;Do you want to cancel ALL your changes and open the planning proposal from our VANTOREL technician?</source>
        <translation>Die Planung wurde auf Ihrem Computer geändert.&lt;br&gt;&lt;br&gt;Möchten Sie ALLE Ihre Änderungen verwerfen und den Planungsvorschlag unseres VANTOREL-Technikers öffnen?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot save changes to the planning locally on your computer.&lt;br&gt;&lt;br&gt;Please try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Änderungen an der Planung nicht lokal auf Ihrem Computer speichern.&lt;br&gt;&lt;br&gt;Bitte versuchen Sie es erneut oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has been modified.&lt;br&gt;&lt;br&gt;Do you want to save your changes locally on your computer?</source>
        <translation>Die Planung wurde geändert.&lt;br&gt;&lt;br&gt;Möchten Sie Ihre Änderungen lokal auf Ihrem Computer speichern?</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Don&apos;t save</source>
        <translation>Nicht speichern</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. The server is unavailable.&lt;br&gt;&lt;br&gt;Please check your internet connection and try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht freigeben und hochladen. Der Server ist nicht erreichbar.&lt;br&gt;&lt;br&gt;Bitte prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut, oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht freigeben und hochladen. Der Server hat die Anfrage abgelehnt.&lt;br&gt;&lt;br&gt;Bitte versuchen Sie es später erneut oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. An internal error occurred in the application.&lt;br&gt;&lt;br&gt;Please try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht freigeben und hochladen. In der Anwendung ist ein interner Fehler aufgetreten.&lt;br&gt;&lt;br&gt;Bitte versuchen Sie es erneut oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has already been approved.&lt;br&gt;&lt;br&gt;Please go to &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; and check the status of your order.</source>
        <translation>Die Planung wurde bereits freigegeben.&lt;br&gt;&lt;br&gt;Bitte prüfen Sie auf &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; den Status Ihres Auftrags.</translation>
    </message>
    <message>
        <source>You are going to approve the current planning.&lt;br&gt;&lt;br&gt;This action will send it to Guide Production and cannot be cancelled when approval process is finished.&lt;br&gt;&lt;br&gt;Do you want to continue?</source>
        <translation>Sie sind dabei, die aktuelle Planung freizugeben.&lt;br&gt;&lt;br&gt;Damit wird sie an die Guide-Produktion gesendet; nach Abschluss der Freigabe lässt sich dies nicht mehr rückgängig machen.&lt;br&gt;&lt;br&gt;Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>Freigeben</translation>
    </message>
    <message>
        <source>The approval is in progress.&lt;br&gt;If you close the application the upload will be canceled and the order will not be approved.&lt;br&gt;&lt;br&gt;Do you want to close the application?</source>
        <translation>Die Freigabe läuft.&lt;br&gt;Wenn Sie die Anwendung schließen, wird das Hochladen abgebrochen und der Auftrag nicht freigegeben.&lt;br&gt;&lt;br&gt;Möchten Sie die Anwendung schließen?</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Opening the planning...</source>
        <translation>Planung wird geöffnet...</translation>
    </message>
    <message>
        <source>Saving the planning...</source>
        <translation>Planung wird gespeichert...</translation>
    </message>
    <message>
        <source>The upload is in progress. The planning will be approved when upload is finished.</source>
        <translation>Das Hochladen läuft. Die Planung wird freigegeben, sobald es abgeschlossen ist.</translation>
    </message>
    <message>
        <source>The planning contains invalid panoramic curve. Panoramic and Cross-sectional views will be disabled.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>Die Planung enthält eine ungültige Panoramakurve. Die Panorama- und die Querschnittsansicht werden deaktiviert.&lt;br&gt;&lt;br&gt;Bitte &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Open Archived Planning</source>
        <translation>Archivierte Planung öffnen</translation>
    </message>
    <message>
        <source>VANTOREL files (*.%1)</source>
        <translation>VANTOREL-Dateien (*.%1)</translation>
    </message>
    <message>
        <source>Implants</source>
        <translation>Implantate</translation>
    </message>
    <message>
        <source>no implants are present</source>
        <translation>keine Implantate vorhanden</translation>
    </message>
    <message>
        <source>Show or hide implants and fixation screws</source>
        <translation>Implantate und Fixierschrauben ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Messungen</translation>
    </message>
    <message>
        <source>no measurements are present</source>
        <translation>keine Messungen vorhanden</translation>
    </message>
    <message>
        <source>Show or hide measurements</source>
        <translation>Messungen ein- oder ausblenden</translation>
    </message>
    <message>
        <source>You need to restart VANTOREL Editor before the language change will take effect.

Do you want to restart now?</source>
        <translation>Die neue Sprache wird erst nach einem Neustart von VANTOREL Editor wirksam.

Möchten Sie jetzt neu starten?</translation>
    </message>
    <message>
        <source>An Error has occurred during translation change.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>Beim Wechsel der Sprache ist ein Fehler aufgetreten.&lt;br&gt;&lt;br&gt;Bitte &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot be launched. The graphics system does not support minimal requirements.&lt;br&gt;&lt;br&gt;Please update your video card drivers or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann nicht gestartet werden. Das Grafiksystem erfüllt die Mindestanforderungen nicht.&lt;br&gt;&lt;br&gt;Bitte aktualisieren Sie Ihre Grafikkartentreiber oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor will be terminated. The graphics system does not support minimal requirements.&lt;br&gt;&lt;br&gt;Please update your video card drivers or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor wird beendet. Das Grafiksystem erfüllt die Mindestanforderungen nicht.&lt;br&gt;&lt;br&gt;Bitte aktualisieren Sie Ihre Grafikkartentreiber oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Archived Planning %1</source>
        <translation>Archivierte Planung %1</translation>
    </message>
    <message>
        <source>The archived planning is opened in read only mode.</source>
        <translation>Die archivierte Planung ist schreibgeschützt geöffnet.</translation>
    </message>
    <message>
        <source>DEMO %1</source>
        <translation>DEMO %1</translation>
    </message>
    <message>
        <source>Try VANTOREL Editor by using our DEMO planning.&lt;br&gt;&lt;br&gt;Please, be aware that it is not possible to save changes, upload to </source>
        <translation>Testen Sie VANTOREL Editor mit unserer DEMO-Planung.&lt;br&gt;&lt;br&gt;Bitte beachten Sie, dass es nicht möglich ist, Änderungen zu speichern, sie auf </translation>
    </message>
    <message>
        <source> and receive the VANTOREL Guide for this DEMO planning.</source>
        <translation> hochzuladen und den VANTOREL Guide für diese DEMO-Planung zu erhalten.</translation>
    </message>
    <message>
        <source>Measurement %1</source>
        <translation>Messung %1</translation>
    </message>
    <message>
        <source>No file was named.</source>
        <translation>Es wurde keine Datei angegeben.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Die Datei %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2.</source>
        <translation>Die Datei %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a planning file.</source>
        <translation>%1 ist ein Ordner, keine Planungsdatei.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>The file %1 is empty.</source>
        <translation>Die Datei %1 ist leer.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The link or the command line does not name a valid order.&lt;br&gt;&lt;br&gt;Please open the planning again from &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht öffnen. Der Link oder die Befehlszeile nennt keinen gültigen Auftrag.&lt;br&gt;&lt;br&gt;Bitte öffnen Sie die Planung erneut über &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The file %1 is not a planning file, or it was encrypted with another key.</source>
        <translation>Die Datei %1 ist keine Planungsdatei oder wurde mit einem anderen Schlüssel verschlüsselt.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The folder for plannings on your computer cannot be used safely.&lt;br&gt;&lt;br&gt;Please have the folder named below checked, then start VANTOREL Editor again, or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor kann die Planung nicht herunterladen. Der Ordner für Planungen auf Ihrem Computer kann nicht sicher verwendet werden.&lt;br&gt;&lt;br&gt;Bitte lassen Sie den unten genannten Ordner prüfen und starten Sie VANTOREL Editor dann erneut, oder &lt;a href=&apos;%1&apos;&gt;wenden&amp;nbsp;Sie&amp;nbsp;sich&amp;nbsp;an&amp;nbsp;unser&amp;nbsp;Support-Team&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>%1 beside the planning is a link, which could lead the planning&apos;s data into another file.</source>
        <translation>%1 neben der Planung ist ein Link, über den die Daten der Planung in eine andere Datei gelangen könnten.</translation>
    </message>
    <message>
        <source>%1 beside the planning is not a file that this program can use.</source>
        <translation>%1 neben der Planung ist keine Datei, die dieses Programm verwenden kann.</translation>
    </message>
    <message>
        <source>Someone else has saved this planning since you opened it.&lt;br&gt;&lt;br&gt;Do you want to replace their version with yours? Theirs stays in the planning&apos;s history. If you cancel, your changes stay here, not saved.</source>
        <translation>Jemand anderes hat diese Planung gespeichert, nachdem Sie sie geöffnet haben.&lt;br&gt;&lt;br&gt;Möchten Sie deren Version durch Ihre ersetzen? Die andere Version bleibt im Verlauf der Planung erhalten. Wenn Sie abbrechen, bleiben Ihre Änderungen hier erhalten, ungespeichert.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>No sign-in service is configured, so no connection was attempted.</source>
        <translation>Es ist kein Anmeldedienst konfiguriert, daher wurde kein Verbindungsversuch unternommen.</translation>
    </message>
    <message>
        <source>The file of this planning has been replaced by another file since you opened it.&lt;br&gt;&lt;br&gt;Do you want to replace that file with your planning? That file is then discarded. If you cancel, your changes stay here, not saved.</source>
        <translation>Die Datei dieser Planung wurde durch eine andere Datei ersetzt, nachdem Sie sie geöffnet haben.&lt;br&gt;&lt;br&gt;Möchten Sie diese Datei durch Ihre Planung ersetzen? Diese Datei wird dabei verworfen. Wenn Sie abbrechen, bleiben Ihre Änderungen hier erhalten, ungespeichert.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot save the planning: its file was overwritten since you opened it, and the parts of the planning that you did not change are gone from it.&lt;br&gt;&lt;br&gt;Your changes stay here, not saved.</source>
        <translation>VANTOREL Editor kann die Planung nicht speichern: Ihre Datei wurde überschrieben, nachdem Sie sie geöffnet haben, und die Teile der Planung, die Sie nicht geändert haben, sind darin nicht mehr vorhanden.&lt;br&gt;&lt;br&gt;Ihre Änderungen bleiben hier erhalten, ungespeichert.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Copies that an earlier opening kept of a planning in this folder as it was lie beside it: %1.</source>
        <translation>Daneben liegen Kopien einer Planung dieses Ordners im früheren Zustand, die ein früheres Öffnen aufbewahrt hat: %1.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read.</source>
        <translation>Die Planung %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>An earlier opening kept the planning as it was in %1 and the unfinished change that lay beside it in %2.</source>
        <translation>Ein früheres Öffnen hat die Planung im früheren Zustand in %1 aufbewahrt und die nicht abgeschlossene Änderung, die daneben lag, in %2.</translation>
    </message>
    <message>
        <source>An earlier opening kept the planning as it was in %1.</source>
        <translation>Ein früheres Öffnen hat die Planung im früheren Zustand in %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>An earlier opening kept the unfinished change that lay beside the planning in %1.</source>
        <translation>Ein früheres Öffnen hat die nicht abgeschlossene Änderung, die neben der Planung lag, in %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>Waiting for another program that holds the planning %1 (for example while opening or saving it)...</source>
        <translation>Warten auf ein anderes Programm, das die Planung %1 belegt (zum Beispiel, während es sie öffnet oder speichert)...</translation>
    </message>
    <message>
        <source>Another program holds the planning %1 (for example while opening or saving it). Try again when it has released it.</source>
        <translation>Ein anderes Programm belegt die Planung %1 (zum Beispiel, während es sie öffnet oder speichert). Versuchen Sie es erneut, wenn es sie freigegeben hat.</translation>
    </message>
    <message>
        <source>%1 beside the planning holds an unfinished change, which opening the planning would apply to it, and no copy to apply it to can be made beside the planning. %2</source>
        <translation>%1 neben der Planung enthält eine nicht abgeschlossene Änderung, die beim Öffnen auf die Planung angewendet würde, und neben der Planung kann keine Kopie angelegt werden, auf die sie angewendet werden könnte. %2</translation>
    </message>
    <message>
        <source>%1 beside the planning holds an unfinished change, which opening the planning would apply to it, and the folder %2, where it is applied to a copy first, cannot be written: %3.</source>
        <translation>%1 neben der Planung enthält eine nicht abgeschlossene Änderung, die beim Öffnen auf die Planung angewendet würde, und in den Ordner %2, in dem sie zuerst auf eine Kopie angewendet wird, kann nicht geschrieben werden: %3.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>%1 kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed; move %2 away to open the planning.</source>
        <translation>Die Planung %1 kann mit der nicht abgeschlossenen Änderung aus %2 daneben nicht geöffnet werden: Die Änderung gehört möglicherweise zu einer anderen Datei. Keine der beiden Dateien wurde geändert; verschieben Sie %2 an einen anderen Ort, um die Planung zu öffnen.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened. Open it again.</source>
        <translation>Die Planung %1 wurde während des Öffnens von einem anderen Programm ersetzt. Öffnen Sie sie erneut.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning now.</source>
        <translation>VANTOREL Editor kann die Planung jetzt nicht öffnen.</translation>
    </message>
    <message>
        <source>No program on this computer can open %1 at %2.</source>
        <translation>Kein Programm auf diesem Computer kann %1 unter %2 öffnen.</translation>
    </message>
    <message>
        <source>No address is configured for %1, so nothing was opened.</source>
        <translation>Für %1 ist keine Adresse konfiguriert, daher wurde nichts geöffnet.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened: %2 beside it, which may hold an unfinished change of the planning, cannot be read: %3.</source>
        <translation>Die Planung %1 kann nicht geöffnet werden: %2 daneben, das eine nicht abgeschlossene Änderung der Planung enthalten kann, kann nicht gelesen werden: %3.</translation>
    </message>
    <message>
        <source>Applying it needs %1 of free space in %2, as much as the planning and its journal take together; %3 are free there.</source>
        <translation>Das Anwenden benötigt %1 freien Speicherplatz in %2, so viel, wie die Planung und ihr Journal zusammen belegen; dort sind %3 frei.</translation>
    </message>
    <message>
        <source>The planning %1 holds an unfinished change, kept in %2 beside it, which only a user who may write the planning can apply: %3. Neither file was changed; ask such a user to open the planning.</source>
        <translation>Die Planung %1 hat eine nicht abgeschlossene Änderung, die in %2 daneben aufbewahrt wird und die nur ein Benutzer anwenden kann, der die Planung schreiben darf: %3. Keine der beiden Dateien wurde geändert; bitten Sie einen solchen Benutzer, die Planung zu öffnen.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened, neither with the unfinished change that %2 beside it holds applied to it nor without it. Neither file was changed.</source>
        <translation>Die Planung %1 kann weder mit der nicht abgeschlossenen Änderung aus %2 daneben noch ohne sie geöffnet werden. Keine der beiden Dateien wurde geändert.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed.</source>
        <translation>Die Planung wurde mit der nicht abgeschlossenen Änderung aus %1 daneben gelesen; keine der beiden Dateien wurde geändert.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed. Without that change the planning opens: move %1 away to open it so.</source>
        <translation>Die Planung wurde mit der nicht abgeschlossenen Änderung aus %1 daneben gelesen; keine der beiden Dateien wurde geändert. Ohne diese Änderung lässt sich die Planung öffnen: Verschieben Sie %1 an einen anderen Ort, um sie so zu öffnen.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened, and the file that program had put there cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as it was recovered.</source>
        <translation>Die Planung %1 wurde während des Öffnens von einem anderen Programm ersetzt, und die Datei, die dieses Programm dort abgelegt hatte, kann nicht zurückgelegt werden: %2. Diese Datei wird als %3 aufbewahrt; der Name %1 führt jetzt zur Planung, wie sie wiederhergestellt wurde.</translation>
    </message>
    <message>
        <source>The planning %1 was opened with the unfinished change that %2 beside it held applied to it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it: ask %4, its owner, to remove it.</source>
        <translation>Die Planung %1 wurde mit der nicht abgeschlossenen Änderung aus %2 daneben geöffnet, aber %2 kann nicht entfernt werden: %3. Die Planung kann nicht gespeichert werden, solange %2 daneben liegt: Bitten Sie %4, den Eigentümer, die Datei zu entfernen.</translation>
    </message>
    <message>
        <source>The planning %1 was opened with the unfinished change that %2 beside it held applied to it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it.</source>
        <translation>Die Planung %1 wurde mit der nicht abgeschlossenen Änderung aus %2 daneben geöffnet, aber %2 kann nicht entfernt werden: %3. Die Planung kann nicht gespeichert werden, solange %2 daneben liegt.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened, and the file that program had put there can be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to the planning as it was recovered. Move that file elsewhere before a planning in its folder is opened or saved again, which would remove it.</source>
        <translation>Die Planung %1 wurde während des Öffnens von einem anderen Programm ersetzt, und die Datei, die dieses Programm dort abgelegt hatte, kann weder zurückgelegt (%2) noch gesondert aufbewahrt werden (%3): Sie liegt in %4, und der Name %1 führt jetzt zur Planung, wie sie wiederhergestellt wurde. Verschieben Sie diese Datei an einen anderen Ort, bevor eine Planung in ihrem Ordner erneut geöffnet oder gespeichert wird, denn dabei würde sie entfernt.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed; only %3, its owner, can move %2 away: ask them to, then open the planning.</source>
        <translation>Die Planung %1 kann mit der nicht abgeschlossenen Änderung aus %2 daneben nicht geöffnet werden: Die Änderung gehört möglicherweise zu einer anderen Datei. Keine der beiden Dateien wurde geändert; nur %3, der Eigentümer, kann %2 verschieben: Bitten Sie darum und öffnen Sie dann die Planung.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed.</source>
        <translation>Die Planung %1 kann mit der nicht abgeschlossenen Änderung aus %2 daneben nicht geöffnet werden: Die Änderung gehört möglicherweise zu einer anderen Datei. Keine der beiden Dateien wurde geändert.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed. Without that change the planning opens, but only %2, its owner, can move %1 away: ask them to, then open the planning.</source>
        <translation>Die Planung wurde mit der nicht abgeschlossenen Änderung aus %1 daneben gelesen; keine der beiden Dateien wurde geändert. Ohne diese Änderung lässt sich die Planung öffnen, aber nur %2, der Eigentümer, kann %1 verschieben: Bitten Sie darum und öffnen Sie dann die Planung.</translation>
    </message>
    <message>
        <source>The planning %1 is read-only, and %2 beside it holds an unfinished change of it, which applies only to a planning that may be written. Neither file was changed; make the planning writable to open it with that change applied.</source>
        <translation>Die Planung %1 ist schreibgeschützt, und %2 daneben enthält eine nicht abgeschlossene Änderung an ihr, die nur auf eine beschreibbare Planung angewendet wird. Keine der beiden Dateien wurde geändert; machen Sie die Planung beschreibbar, um sie mit dieser Änderung zu öffnen.</translation>
    </message>
    <message>
        <source>The path of the file %1 is too long to open: it may be at most %2 bytes long. Move the planning to a folder with a shorter path, or give it a shorter name.</source>
        <translation>Der Pfad der Datei %1 ist zu lang, um sie zu öffnen: Er darf höchstens %2 Byte lang sein. Verschieben Sie die Planung in einen Ordner mit einem kürzeren Pfad oder geben Sie ihr einen kürzeren Namen.</translation>
    </message>
</context>
<context>
    <name>Saving::Saver</name>
    <message>
        <source>Writing document file...</source>
        <translation>Dokumentdatei wird geschrieben...</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 is a link, which could lead the planning&apos;s data into another file.</source>
        <translation>%1 neben der Planung %2 ist ein Link, über den die Daten der Planung in eine andere Datei gelangen könnten.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 is not a file that this program can use.</source>
        <translation>%1 neben der Planung %2 ist keine Datei, die dieses Programm verwenden kann.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to it. Move that file away, then save again.</source>
        <translation>%1 neben der Planung %2 enthält eine nicht abgeschlossene Änderung, die beim Öffnen auf die Planung angewendet würde. Verschieben Sie diese Datei an einen anderen Ort und speichern Sie dann erneut.</translation>
    </message>
    <message>
        <source>it is not a planning file, or it was encrypted with another key</source>
        <translation>sie ist keine Planungsdatei oder wurde mit einem anderen Schlüssel verschlüsselt</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: %2.</source>
        <translation>Die Planung %1 kann nicht gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved.</source>
        <translation>Die Planung %1 kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written: %2.</source>
        <translation>In den Ordner %1 kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>The permissions of %1 cannot be set: %2.</source>
        <translation>Die Berechtigungen von %1 können nicht gesetzt werden: %2.</translation>
    </message>
    <message>
        <source>The planning %1 is read-only.</source>
        <translation>Die Planung %1 ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here.</source>
        <translation>Jemand anderes hat die Planung %1 gespeichert, nachdem sie hier geöffnet wurde.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read.</source>
        <translation>Die Planung %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read: %2.</source>
        <translation>Die Planung %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The file %1 does not hold the saved planning.</source>
        <translation>Die Datei %1 enthält nicht die gespeicherte Planung.</translation>
    </message>
    <message>
        <source>The saved planning %1 cannot be read back.</source>
        <translation>Die gespeicherte Planung %1 kann nicht zurückgelesen werden.</translation>
    </message>
    <message>
        <source>The saved planning %1 cannot be read back: %2.</source>
        <translation>Die gespeicherte Planung %1 kann nicht zurückgelesen werden: %2.</translation>
    </message>
    <message>
        <source>The file %1 is no longer the planning that was opened here: it is another planning, an older copy of it, or no planning at all.</source>
        <translation>Die Datei %1 ist nicht mehr die Planung, die hier geöffnet wurde: Sie ist eine andere Planung, eine ältere Kopie davon oder gar keine Planung.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: its file was overwritten after it was opened here, and the parts of the planning that did not change are gone from it.</source>
        <translation>Die Planung %1 kann nicht gespeichert werden: Ihre Datei wurde überschrieben, nachdem sie hier geöffnet wurde, und die unveränderten Teile der Planung sind darin nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the file it was opened from is gone, and the parts of the planning that did not change went with it.</source>
        <translation>Die Planung %1 kann nicht gespeichert werden: Die Datei, aus der sie geöffnet wurde, ist nicht mehr vorhanden, und mit ihr die unveränderten Teile der Planung.</translation>
    </message>
    <message>
        <source>The planning %1 is not a file that this program can use.</source>
        <translation>Die Planung %1 ist keine Datei, die dieses Programm verwenden kann.</translation>
    </message>
    <message>
        <source>Waiting for another program that holds the planning %1 (for example while saving it)...</source>
        <translation>Warten auf ein anderes Programm, das die Planung %1 belegt (zum Beispiel, während es sie speichert)...</translation>
    </message>
    <message>
        <source>Another program holds the planning %1 (for example while saving it). Try again when it has released it.</source>
        <translation>Ein anderes Programm belegt die Planung %1 (zum Beispiel, während es sie speichert). Versuchen Sie es erneut, wenn es sie freigegeben hat.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to it, and only %3, its owner, can move it away: ask them to, then save again.</source>
        <translation>%1 neben der Planung %2 enthält eine nicht abgeschlossene Änderung, die beim Öffnen auf die Planung angewendet würde, und nur %3, der Eigentümer, kann die Datei verschieben: Bitten Sie darum und speichern Sie dann erneut.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning holds an unfinished change, which opening the planning would apply to it. Only someone who may write the folder, such as %4, its owner, can move that file away and save the planning there.</source>
        <translation>Die Planung %1 kann nicht gespeichert werden: Der Ordner %2 kann nicht beschrieben werden, und %3 neben der Planung enthält eine nicht abgeschlossene Änderung, die beim Öffnen auf die Planung angewendet würde. Nur jemand, der in den Ordner schreiben darf, etwa %4, der Eigentümer, kann diese Datei verschieben und die Planung dort speichern.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning holds an unfinished change, which opening the planning would apply to it. Make the folder writable, move that file away, then save again.</source>
        <translation>Die Planung %1 kann nicht gespeichert werden: Der Ordner %2 kann nicht beschrieben werden, und %3 neben der Planung enthält eine nicht abgeschlossene Änderung, die beim Öffnen auf die Planung angewendet würde. Machen Sie den Ordner beschreibbar, verschieben Sie diese Datei und speichern Sie dann erneut.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here, and the file they saved cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as it was saved here.</source>
        <translation>Jemand anderes hat die Planung %1 gespeichert, nachdem sie hier geöffnet wurde, und die gespeicherte Datei kann nicht zurückgelegt werden: %2. Diese Datei wird als %3 aufbewahrt; der Name %1 führt jetzt zur Planung, wie sie hier gespeichert wurde.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here, and the file they saved can be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to the planning as it was saved here. Move that file elsewhere before a planning in its folder is opened or saved again, which would remove it.</source>
        <translation>Jemand anderes hat die Planung %1 gespeichert, nachdem sie hier geöffnet wurde, und die gespeicherte Datei kann weder zurückgelegt (%2) noch gesondert aufbewahrt werden (%3): Sie liegt in %4, und der Name %1 führt jetzt zur Planung, wie sie hier gespeichert wurde. Verschieben Sie diese Datei an einen anderen Ort, bevor eine Planung in ihrem Ordner erneut geöffnet oder gespeichert wird, denn dabei würde sie entfernt.</translation>
    </message>
</context>
<context>
    <name>ShellUi::DocumentController</name>
    <message>
        <source>Order %1 - Approval required</source>
        <translation>Auftrag %1 - Freigabe erforderlich</translation>
    </message>
    <message>
        <source>Order %1</source>
        <translation>Auftrag %1</translation>
    </message>
    <message>
        <source>Authorizing on the server...</source>
        <translation>Anmeldung am Server...</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Suche nach Updates...</translation>
    </message>
    <message>
        <source>The save of the planning was stopped before it finished: your changes are not saved.</source>
        <translation>Das Speichern der Planung wurde abgebrochen, bevor es fertig war: Ihre Änderungen sind nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>ShellUi::DocumentUiController</name>
    <message>
        <source>Preparing 3D scene...</source>
        <translation>3D-Szene wird vorbereitet...</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
</context>
<context>
    <name>ShellUi::Internal::Pages</name>
    <message>
        <source>the instructions for use</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>die Gebrauchsanweisung</translation>
    </message>
    <message>
        <source>the technical support page</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>die Seite des technischen Supports</translation>
    </message>
    <message>
        <source>the page for a forgotten password</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>die Seite für ein vergessenes Passwort</translation>
    </message>
</context>
<context>
    <name>ShellUi::SidePanelController</name>
    <message>
        <source>&lt;b&gt;Abutment&lt;/b&gt;</source>
        <translation>&lt;b&gt;Abutment&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Change the implant</source>
        <translation>Implantat wechseln</translation>
    </message>
    <message>
        <source>Show or hide the implant</source>
        <translation>Implantat ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Show or hide the fixation screw</source>
        <translation>Fixierschraube ein- oder ausblenden</translation>
    </message>
</context>
<context>
    <name>ShellUi::TranslationsMenu</name>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
</context>
<context>
    <name>SidePanelCollisionWidget</name>
    <message>
        <source>Collision</source>
        <translation>Kollision</translation>
    </message>
    <message>
        <source>Show or hide the collision</source>
        <translation>Kollision ein- oder ausblenden</translation>
    </message>
</context>
<context>
    <name>SidePanelGroupWidget</name>
    <message>
        <source>Group Title</source>
        <translation>Gruppentitel</translation>
    </message>
    <message>
        <source>no items</source>
        <translation>keine Einträge</translation>
    </message>
</context>
<context>
    <name>SidePanelImplantWidget</name>
    <message>
        <source>Change implant</source>
        <translation>Implantat wechseln</translation>
    </message>
</context>
<context>
    <name>SidePanelMeasurementWidget</name>
    <message>
        <source>Remove the measurement</source>
        <translation>Messung entfernen</translation>
    </message>
    <message>
        <source>Show or hide the measurement</source>
        <translation>Messung ein- oder ausblenden</translation>
    </message>
</context>
<context>
    <name>UiCommons::MessageDialog</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
</context>
<context>
    <name>Utilities::FileReplacement</name>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>%1 kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be written to the disk: %2.</source>
        <translation>%1 kann nicht auf den Datenträger geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation>%1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be replaced: %2.</source>
        <translation>%1 kann nicht ersetzt werden: %2.</translation>
    </message>
    <message>
        <source>The permissions of %1 cannot be kept: %2.</source>
        <translation>Die Berechtigungen von %1 können nicht beibehalten werden: %2.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 ist keine reguläre Datei.</translation>
    </message>
</context>
<context>
    <name>Utilities::SystemErrors</name>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the disk space allowed to you is used up</source>
        <translation>der Ihnen zugeteilte Speicherplatz ist aufgebraucht</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>die Datei oder der Ordner existiert nicht</translation>
    </message>
    <message>
        <source>a part of its path is not a folder</source>
        <translation>ein Teil des Pfads ist kein Ordner</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>its name is too long</source>
        <translation>der Name ist zu lang</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>es ist ein symbolischer Link</translation>
    </message>
    <message>
        <source>the disk could not be read or written</source>
        <translation>der Datenträger konnte nicht gelesen oder beschrieben werden</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>zu viele Dateien sind geöffnet</translation>
    </message>
    <message>
        <source>the file would be larger than the system allows</source>
        <translation>die Datei würde größer, als das System zulässt</translation>
    </message>
    <message>
        <source>it is a socket or a device, not a file</source>
        <translation>es ist ein Socket oder ein Gerät, keine Datei</translation>
    </message>
    <message>
        <source>the device is not available</source>
        <translation>das Gerät ist nicht verfügbar</translation>
    </message>
    <message>
        <source>it is in use</source>
        <translation>es wird gerade verwendet</translation>
    </message>
    <message>
        <source>it is busy for the moment</source>
        <translation>es ist im Moment belegt</translation>
    </message>
    <message>
        <source>the operation was interrupted</source>
        <translation>der Vorgang wurde unterbrochen</translation>
    </message>
    <message>
        <source>the network share no longer knows it</source>
        <translation>die Netzwerkfreigabe kennt es nicht mehr</translation>
    </message>
    <message>
        <source>the network share does not answer</source>
        <translation>die Netzwerkfreigabe antwortet nicht</translation>
    </message>
    <message>
        <source>the file system does not support this</source>
        <translation>das Dateisystem unterstützt das nicht</translation>
    </message>
    <message>
        <source>it lies on another file system</source>
        <translation>es liegt auf einem anderen Dateisystem</translation>
    </message>
    <message>
        <source>it already exists</source>
        <translation>es existiert bereits</translation>
    </message>
    <message>
        <source>the folder is not empty</source>
        <translation>der Ordner ist nicht leer</translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation>es ist nicht genug Arbeitsspeicher vorhanden</translation>
    </message>
    <message>
        <source>it is too large for this system</source>
        <translation>es ist zu groß für dieses System</translation>
    </message>
    <message>
        <source>it has too many links</source>
        <translation>es hat zu viele Verknüpfungen</translation>
    </message>
    <message>
        <source>the system reports error %1 (%2)</source>
        <translation>das System meldet den Fehler %1 (%2)</translation>
    </message>
</context>
<context>
    <name>ViewPanes::View2d::View2dController</name>
    <message>
        <source>R</source>
        <comment>orientation: the patient&apos;s right side</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>L</source>
        <comment>orientation: the patient&apos;s left side</comment>
        <translation>L</translation>
    </message>
    <message>
        <source>B</source>
        <comment>orientation: the buccal side</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>L</source>
        <comment>orientation: the lingual side</comment>
        <translation>L</translation>
    </message>
</context>
</TS>
